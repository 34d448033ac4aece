// The password prompt's echo guard on a pseudo-terminal: echo is off while the guard lives and
// on again after it, after a signal ended the process at the prompt, and while Ctrl-Z stops it.
#include "platform/terminal_echo_guard.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A pseudo-terminal pair; the test's standard input is not touched in this process.
class Pty {
public:
    Pty() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) return;
        m_slave = open(ptsname(m_master), O_RDWR | O_NOCTTY);
    }
    ~Pty() {
        if (m_slave >= 0) close(m_slave);
        if (m_master >= 0) close(m_master);
    }
    int Slave() const { return m_slave; }
    bool Echoes() const {
        termios settings{};
        return tcgetattr(m_slave, &settings) == 0 && (settings.c_lflag & ECHO) != 0;
    }

private:
    int m_master = -1;
    int m_slave = -1;
};

class TerminalEchoGuardDeathTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        const rlimit noCore{0, 0};  // SIGQUIT would leave a core file
        setrlimit(RLIMIT_CORE, &noCore);
    }
};

TEST_P(TerminalEchoGuardDeathTest, SignalAtThePromptRestoresTheEcho) {
    Pty pty;
    ASSERT_GE(pty.Slave(), 0);
    ASSERT_TRUE(pty.Echoes());
    const int signal = GetParam();
    const int slave = pty.Slave();
    EXPECT_EXIT(
        {
            dup2(slave, STDIN_FILENO);
            platform::CTerminalEchoGuard guard;
            termios settings{};
            if (!guard.Active() || tcgetattr(STDIN_FILENO, &settings) != 0 ||
                (settings.c_lflag & ECHO) != 0) {
                std::_Exit(3);  // the echo was not off at the prompt
            }
            std::raise(signal);
        },
        ::testing::KilledBySignal(signal), "");
    EXPECT_TRUE(pty.Echoes());
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminalEchoGuardDeathTest,
                         ::testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT),
                         [](const auto& row) { return std::string(sigabbrev_np(row.param)); });

// Ctrl-Z at the prompt: the echo is on while the process is stopped and off again once it
// goes on.
TEST(TerminalEchoGuardTest, StopGivesTheEchoBackAndContinueTakesItAway) {
    Pty pty;
    ASSERT_GE(pty.Slave(), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A group of its own, under a parent in the same session, is never orphaned: the kernel
        // discards a stop signal sent to an orphaned group (as when the tests run under setsid).
        setpgid(0, 0);
        dup2(pty.Slave(), STDIN_FILENO);
        platform::CTerminalEchoGuard guard;
        if (!guard.Active()) std::_Exit(3);
        std::raise(SIGTSTP);  // returns once the process goes on
        termios settings{};
        const bool silent = tcgetattr(STDIN_FILENO, &settings) == 0 && !(settings.c_lflag & ECHO);
        std::_Exit(silent ? 0 : 4);
    }
    int status = 0;
    pid_t seen = 0;
    for (int i = 0; i < 500 && seen == 0; ++i) {
        seen = waitpid(child, &status, WUNTRACED | WNOHANG);
        if (seen == 0) usleep(10000);
    }
    if (seen == 0) kill(child, SIGKILL);
    ASSERT_EQ(seen, child);
    ASSERT_TRUE(WIFSTOPPED(status)) << "the process did not stop";
    EXPECT_TRUE(pty.Echoes());
    kill(child, SIGCONT);
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the echo was not off again after SIGCONT";
    EXPECT_FALSE(pty.Echoes());
}

TEST(TerminalEchoGuardTest, EchoIsBackWhenTheGuardEnds) {
    Pty pty;
    ASSERT_GE(pty.Slave(), 0);
    const int saved = dup(STDIN_FILENO);
    ASSERT_EQ(dup2(pty.Slave(), STDIN_FILENO), STDIN_FILENO);
    bool offInside = false;
    {
        platform::CTerminalEchoGuard guard;
        offInside = guard.Active() && !pty.Echoes();
    }
    const bool onAfter = pty.Echoes();
    dup2(saved, STDIN_FILENO);
    close(saved);
    EXPECT_TRUE(offInside);
    EXPECT_TRUE(onAfter);
}

}  // namespace
