// The window's start on a desktop and without one: the display check before Qt starts, the
// program run with no display at all, and what docks and menus read (desktop file name, the
// desktop entry's one main category).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "gui/qt/display_check.h"
#include "gui/qt/main_dlg.h"
#include "tests/packaging/help_text.h"
#include "tests/support/child_process.h"

namespace {

// One row of the display check's table. `args` is a whole command line with the program's name
// first, and `problem` says whether a message is expected, not which one.
struct DisplayCase {
    const char* name;
    std::vector<std::string> args;
    std::map<std::string, std::string> env;
    std::set<std::string> files;  // the Wayland sockets that are there
    bool problem;
};

// Each row passes its own environment and its own set of existing sockets to the check through two
// callbacks, so a row describes a complete desktop. An empty result means that no problem was
// found.
TEST(WindowStartTest, DisplayCheckJudgesOnlyTheDesktopPlatforms) {
    // This path is only text here: it is compared with the entries of `files` and needs no such
    // directory on the test machine.
    const std::string run = "/run/user/1000";
    // With WAYLAND_DISPLAY set to "wayland-1", the socket expected is `run` + "/wayland-1"; with
    // the variable unset it is `run` + "/wayland-0". A row that forces xcb without DISPLAY expects
    // a problem even when a Wayland socket is there.
    const DisplayCase cases[] = {
        {"empty environment", {"kandrel"}, {}, {}, true},
        {"X11 display", {"kandrel"}, {{"DISPLAY", ":0"}}, {}, false},
        {"Wayland display",
         {"kandrel"},
         {{"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_RUNTIME_DIR", run}},
         {run + "/wayland-1"},
         false},
        {"Wayland's default socket",
         {"kandrel"},
         {{"XDG_RUNTIME_DIR", run}},
         {run + "/wayland-0"},
         false},
        {"named Wayland socket missing",
         {"kandrel"},
         {{"WAYLAND_DISPLAY", "wayland-1"}, {"XDG_RUNTIME_DIR", run}},
         {},
         true},
        {"xcb chosen without DISPLAY", {"kandrel"}, {{"QT_QPA_PLATFORM", "xcb"}}, {}, true},
        {"xcb chosen, Wayland there",
         {"kandrel"},
         {{"QT_QPA_PLATFORM", "xcb"}, {"XDG_RUNTIME_DIR", run}},
         {run + "/wayland-0"},
         true},
        {"-display given", {"kandrel", "-display", ":1"}, {}, {}, false},
        {"offscreen is Qt's to judge", {"kandrel"}, {{"QT_QPA_PLATFORM", "offscreen"}}, {}, false},
        {"-platform offscreen", {"kandrel", "-platform", "offscreen"}, {}, {}, false},
        {"--platform=vnc", {"kandrel", "--platform=vnc"}, {}, {}, false},
        {"-platform xcb over offscreen",
         {"kandrel", "-platform", "xcb"},
         {{"QT_QPA_PLATFORM", "offscreen"}},
         {},
         true},
        {"fallback list reaching offscreen",
         {"kandrel"},
         {{"QT_QPA_PLATFORM", "wayland;offscreen"}},
         {},
         false},
        {"xcb with an option", {"kandrel"}, {{"QT_QPA_PLATFORM", "xcb:nograb"}}, {}, true},
    };
    for (const DisplayCase& c : cases) {
        const std::string problem = CDisplayCheck::Problem(
            c.args,
            [&c](const char* name) {
                // An unset variable reads as an empty string, so the check can't tell the two
                // apart.
                const auto it = c.env.find(name);
                return it == c.env.end() ? std::string() : it->second;
            },
            [&c](const std::string& path) { return c.files.count(path) > 0; });
        EXPECT_EQ(!problem.empty(), c.problem) << c.name << ": " << problem;
        if (!problem.empty()) {
            // The message must not break the line, as the program's run below expects exactly one
            // newline on stderr.
            EXPECT_EQ(problem.find('\n'), std::string::npos) << c.name;
        }
    }
}

struct RunCase {
    const char* name;
    std::vector<std::string> env;  // the whole environment the program starts with
};

TEST(WindowStartTest, WithoutADisplayPrintsOneLineAndExitsOne) {
    // The folder exists and is empty, so the lookup fails on the socket and not on the folder. It
    // must outlive the runs, because its destructor deletes it.
    QTemporaryDir runtime;  // an XDG_RUNTIME_DIR that holds no Wayland socket
    ASSERT_TRUE(runtime.isValid());
    const RunCase cases[] = {
        {"empty environment", {}},
        {"xcb chosen", {"QT_QPA_PLATFORM=xcb"}},
        {"a session without a display",
         {"XDG_RUNTIME_DIR=" + runtime.path().toStdString(), "HOME=/nonexistent"}},
    };
    for (const RunCase& c : cases) {
        // `env -i` drops the inherited variables, so the display of the session running the tests
        // can't leak in. The assignments must come before the program's path, since env takes the
        // first argument without "=" as the command.
        std::vector<std::string> command = {"env", "-i"};
        command.insert(command.end(), c.env.begin(), c.env.end());
        command.push_back(KANDREL_GUI_PATH);
        const ProcessResult result = RunProcess(command, "", std::chrono::seconds(60));
        // env itself returns 126 or 127 when it can't start the program, so a wrong path doesn't
        // pass as the expected 1.
        EXPECT_EQ(result.exitCode, 1) << c.name << ": " << result.err;
        EXPECT_EQ(result.out, "") << c.name;
        EXPECT_EQ(result.err.rfind("kandrel: no display", 0), 0u) << c.name << ": " << result.err;
        // One newline in all: a further line on stderr, such as one from Qt's platform plugins,
        // fails the case.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << c.name;
    }
}

TEST(WindowStartTest, WindowNamesTheInstalledDesktopEntry) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The path applies only to QSettings objects created later, so it is set before the window
    // exists.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    // Cleared first, so that the name read below was set while the window was constructed or
    // created, and isn't left from an earlier test.
    QGuiApplication::setDesktopFileName({});
    CMainDlg dlg(nullptr, false);
    ASSERT_TRUE(dlg.Create());
    const QString name = QGuiApplication::desktopFileName();
    EXPECT_EQ(name, "com.quorvelin.Kandrel");
    const std::string entry =
        ReadTextFile(std::string(KANDREL_PACKAGING_DIR) + "/" + name.toStdString() + ".desktop");
    // Stops here when the entry can't be read; otherwise the count of 0 below would look like a
    // missing category.
    ASSERT_FALSE(entry.empty());
    // Exactly one main category, or some menus list the program twice.
    const std::set<std::string> mainCategories = {
        "AudioVideo", "Audio",  "Video",   "Development", "Education", "Game",   "Graphics",
        "Network",    "Office", "Science", "Settings",    "System",    "Utility"};
    std::istringstream lines(entry);
    std::string line;
    int found = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("Categories=", 0) != 0) continue;
        // "Categories=" is 11 characters long. "Categories=Network;Qt;" leaves "Network;Qt;",
        // which splits into "Network" (counts 1) and "Qt" (counts 0), so `found` is 1. The closing
        // semicolon adds no empty item, and additional categories outside the set are allowed.
        std::istringstream list(line.substr(11));
        std::string category;
        while (std::getline(list, category, ';'))
            found += static_cast<int>(mainCategories.count(category));
    }
    EXPECT_EQ(found, 1);
}

}  // namespace
