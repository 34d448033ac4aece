#include "platform/terminal_echo_guard.h"

#include <csignal>

#include <termios.h>
#include <unistd.h>

namespace platform {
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

}  // namespace platform
