#include "platform/terminal_echo_guard.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <csignal>
#include <iterator>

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

// The signals that end the process while the echo is off; each gets the echo back first.
constexpr int kEnding[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The terminal's settings before the guard, for the signal handlers.
termios g_saved{};
termios g_silent{};
struct sigaction g_previous[std::size(kEnding)]{};
struct sigaction g_previousStop {};
struct sigaction g_previousContinue {};

void InstallHandler(int signal, void (*handler)(int), struct sigaction* previous) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, previous);
}

// The echo comes back, then the handler that was there before (the save's clean-up, or the
// default) has the signal.
void RestoreAndEnd(int signal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    for (size_t i = 0; i < std::size(kEnding); ++i) {
        if (kEnding[i] == signal) sigaction(signal, &g_previous[i], nullptr);
    }
    std::raise(signal);
}

void OnContinue(int signal);

// Ctrl-Z: the shell gets its terminal back with the echo on while the process is stopped.
void OnStop(int /*signal*/) {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
    std::signal(SIGTSTP, SIG_DFL);
    std::raise(SIGTSTP);  // stops the process once this handler returns
}

// Back in the foreground: the echo goes off again for the rest of the password.
void OnContinue(int /*signal*/) {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_silent);
    InstallHandler(SIGTSTP, OnStop, nullptr);
}

}  // namespace

CTerminalEchoGuard::CTerminalEchoGuard() {
    if (tcgetattr(STDIN_FILENO, &g_saved) != 0) return;
    g_silent = g_saved;
    g_silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    for (size_t i = 0; i < std::size(kEnding); ++i) {
        InstallHandler(kEnding[i], RestoreAndEnd, &g_previous[i]);
    }
    InstallHandler(SIGTSTP, OnStop, &g_previousStop);
    InstallHandler(SIGCONT, OnContinue, &g_previousContinue);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_silent);
    m_bActive = true;
}

CTerminalEchoGuard::~CTerminalEchoGuard() {
    if (!m_bActive) return;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_saved);
    for (size_t i = 0; i < std::size(kEnding); ++i) {
        sigaction(kEnding[i], &g_previous[i], nullptr);
    }
    sigaction(SIGTSTP, &g_previousStop, nullptr);
    sigaction(SIGCONT, &g_previousContinue, nullptr);
}
#endif

}  // namespace platform
