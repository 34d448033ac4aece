#pragma once
// Runs a scanner (`kandrel-cli scan --format json`, or the window through bench_window --scan)
// against `kandrel-devsim --generate N` on loopback and counts the devices it lists; the kernel's
// UDP drop counters tell where a lost reply went.
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_figure.h"

class CScanHarness {
public:
    // `command` gives the scanner's command line for the simulator's port; the scanner prints
    // a JSON array of objects with a "mac" member. `name` labels its figures.
    using Command = std::function<std::vector<std::string>(const std::string& port)>;
    CScanHarness(std::string devsimPath, std::string name, Command command);
    // `rounds` scans of `devices` devices; appends one figure, the replies lost in the worst
    // scan, with the UDP drops and the scan time in its note, its name followed by `label`.
    bool Run(int devices, int rounds, const std::string& label, std::vector<BenchFigure>* figures,
             std::string* error);

private:
    std::string m_devsim;
    std::string m_name;
    Command m_command;
};
