#include "platform/terminal_echo_guard.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>

#include <termios.h>
#include <unistd.h>
#endif

namespace platform {

#ifdef _WIN32
namespace {

// The console's input mode before the guard, for the Ctrl+C handler.
HANDLE g_console = nullptr;
DWORD g_savedMode = 0;

// Ctrl+C, Ctrl+Break or a closed console window: the echo comes back, then the default handler
// ends the process.
BOOL WINAPI RestoreAndEnd(DWORD /*event*/) {
    SetConsoleMode(g_console, g_savedMode);
    return FALSE;
}

}  // namespace

CTerminalEchoGuard::CTerminalEchoGuard() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD mode = 0;
    if (input == nullptr || input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &mode)) return;
    g_console = input;
    g_savedMode = mode;
    SetConsoleCtrlHandler(RestoreAndEnd, TRUE);
    SetConsoleMode(input, mode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT));
    m_bActive = true;
}

CTerminalEchoGuard::~CTerminalEchoGuard() {
    if (!m_bActive) return;
    SetConsoleMode(g_console, g_savedMode);
    SetConsoleCtrlHandler(RestoreAndEnd, FALSE);
}
#else
namespace {

// The terminal's settings before the guard, for the signal handler.
termios g_saved{};
struct sigaction g_previousInt {};
struct sigaction g_previousTerm {};

void RestoreAndEnd(int signal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

CTerminalEchoGuard::CTerminalEchoGuard() {
    if (tcgetattr(STDIN_FILENO, &g_saved) != 0) return;
    struct sigaction action {};
    action.sa_handler = RestoreAndEnd;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &g_previousInt);
    sigaction(SIGTERM, &action, &g_previousTerm);
    termios silent = g_saved;
    silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    m_bActive = true;
}

CTerminalEchoGuard::~CTerminalEchoGuard() {
    if (!m_bActive) return;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
    sigaction(SIGINT, &g_previousInt, nullptr);
    sigaction(SIGTERM, &g_previousTerm, nullptr);
}
#endif

}  // namespace platform
