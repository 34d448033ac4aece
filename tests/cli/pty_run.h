#pragma once
// Runs a program with its standard error on a new pseudo-terminal, as a person at a terminal
// would see it, for the checks of what only a terminal gets (POSIX only). Standard output goes
// to the same terminal or to a pipe of its own; standard input is empty. Every wait is bounded:
// a program still running after the time-out is killed.
#include <chrono>
#include <string>
#include <vector>

struct PtyResult {
    int exitCode = -1;     // -1 when it did not exit normally
    std::string terminal;  // everything written to the terminal, as the terminal passed it
    std::string out;       // standard output when it had a pipe of its own
};

PtyResult RunOnPty(const std::vector<std::string>& argv, bool outputOnTerminal,
                   std::chrono::seconds timeout);
