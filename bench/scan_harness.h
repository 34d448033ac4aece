#pragma once
// Runs `kandrel-cli scan --format json` against `kandrel-devsim --generate N` on loopback and
// counts the devices it lists; the kernel's UDP drop counters tell where a lost reply went.
#include <string>
#include <vector>

#include "bench/bench_figure.h"

class CScanHarness {
public:
    CScanHarness(std::string devsimPath, std::string cliPath);
    // `rounds` scans of `devices` devices; appends lost replies, drops and the scan time, each
    // name followed by `label`.
    bool Run(int devices, int rounds, const std::string& label, std::vector<BenchFigure>* figures,
             std::string* error);

private:
    std::string m_devsim;
    std::string m_cli;
};
