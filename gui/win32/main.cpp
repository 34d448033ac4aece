// kandrel.exe: the window front end on Windows, with the Win32 API and the common controls.
// Options as the Linux window's: --broadcast ADDRESS, --port N, --local-port N, --interface NAME
// (repeatable), --help and --version (answered in a message box: the program has no console).
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <chrono>
#include <string>
#include <vector>

#include "discovery/scan/discovery_scan.h"
#include "gui/shared/command_ids.h"
#include "gui/shared/window_options.h"
#include "gui/win32/main_dlg.h"
#include "platform/message_box.h"
#include "platform/socket_layer.h"
#include "platform/temp_file_registry.h"
#include "platform/worker_thread.h"
#include "transfer/transfer_job.h"
#include "version/kandrel_version.h"

namespace {

constexpr std::chrono::milliseconds kWorkerWait{3000};
const char kTitle[] = "kandrel";

std::vector<std::string> Arguments() {
    std::vector<std::string> args;
    int count = 0;
    wchar_t** list = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 0; i < count; ++i) {
        const int bytes =
            WideCharToMultiByte(CP_UTF8, 0, list[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(static_cast<size_t>(bytes > 0 ? bytes : 1), '\0');
        WideCharToMultiByte(CP_UTF8, 0, list[i], -1, arg.data(), bytes, nullptr, nullptr);
        arg.resize(arg.size() - 1);
        args.push_back(arg);
    }
    LocalFree(list);
    return args;
}

UINT IconOf(platform::MessageIcon icon) {
    switch (icon) {
        case platform::MessageIcon::Information:
            return MB_ICONINFORMATION;
        case platform::MessageIcon::Warning:
            return MB_ICONWARNING;
        case platform::MessageIcon::Error:
            return MB_ICONERROR;
        case platform::MessageIcon::None:
            break;
    }
    return 0;
}

std::string LoadText(int id) {
    char text[256] = {};
    LoadStringA(GetModuleHandleW(nullptr), static_cast<UINT>(id), text, sizeof text);
    return text;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    const std::vector<std::string> args = Arguments();
    switch (CWindowOptions::FindEarlyAnswer(args)) {
        case CWindowOptions::Outcome::Help:
            MessageBoxA(nullptr, CWindowOptions::HelpText("").c_str(), kTitle, MB_OK);
            return 0;
        case CWindowOptions::Outcome::Version:
            MessageBoxA(nullptr, (std::string("kandrel ") + kandrel::kVersion).c_str(), kTitle,
                        MB_OK);
            return 0;
        default:
            break;
    }
    std::string error;
    if (CWindowOptions::Apply(args, &error) != CWindowOptions::Outcome::Run) {
        MessageBoxA(nullptr, ("kandrel: " + error + "\n(see kandrel --help)").c_str(), kTitle,
                    MB_OK | MB_ICONERROR);
        return 2;
    }
    // Ended during a save (Ctrl+Break, a terminate signal), the window removes its unfinished
    // files first.
    platform::CTempFileRegistry::RemoveOnSignals();
    platform::CMessageBox::SetHook([](const std::string& text, platform::MessageIcon icon) {
        MessageBoxA(nullptr, text.c_str(), kTitle, MB_OK | IconOf(icon));
    });
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_LISTVIEW_CLASSES | ICC_INTERNET_CLASSES |
                                                       ICC_PROGRESS_CLASS | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    if (platform::CSocketLayer::Startup() != 1) {
        platform::CMessageBox::Show(LoadText(IDS_SOCKET_STARTUP_FAILED),
                                    platform::MessageIcon::Error);
        return 1;
    }
    {
        CMainDlg dialog;
        dialog.DoModal(nullptr);
    }
    // The process is ending: a scan or transfer still running is broken off so that no worker
    // outlives the objects it uses.
    CDiscoveryScan::Abort();
    AbortAllTransferJobs();
    platform::CWorkerThread::WaitForAll(kWorkerWait);
    platform::CSocketLayer::Cleanup();
    return 0;
}
