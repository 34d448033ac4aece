#pragma once
// Switches the echo of the terminal on standard input off while it lives, for a password
// prompt. The echo comes back when the guard ends, and also when SIGINT, SIGTERM, SIGHUP or
// SIGQUIT ends the process meanwhile: the handler restores the terminal, then passes the signal
// to the handler that was there before. Ctrl-Z (SIGTSTP) gives the echo back while the process
// is stopped; SIGCONT turns it off again.
// On Windows the console's input mode loses its echo, and Ctrl+C or Ctrl+Break restore it the
// same way.
namespace platform {

class CTerminalEchoGuard {
public:
    CTerminalEchoGuard();
    ~CTerminalEchoGuard();
    CTerminalEchoGuard(const CTerminalEchoGuard&) = delete;
    CTerminalEchoGuard& operator=(const CTerminalEchoGuard&) = delete;

    // False when standard input is no terminal (nothing was changed).
    bool Active() const { return m_bActive; }

private:
    bool m_bActive = false;
};

}  // namespace platform
