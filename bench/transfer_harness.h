#pragma once
// Times the tool's own transfer job (RunTransferJob, in this process) against kandrel-devsim on
// loopback, and the same bytes moved by CPlainTcpLink in the same run; best of a few rounds.
#include <cstddef>
#include <string>
#include <vector>

#include "bench/bench_figure.h"

class CTransferHarness {
public:
    CTransferHarness(std::string devsimPath, std::string workDirectory);
    // A firmware image of `uploadBytes` uploaded and a configuration of `downloadBytes`
    // downloaded and written, `rounds` times each; appends times and ratios.
    bool Run(size_t uploadBytes, size_t downloadBytes, int rounds,
             std::vector<BenchFigure>* figures, std::string* error);

private:
    std::string m_devsim;
    std::string m_dir;
};
