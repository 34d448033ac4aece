#pragma once
// One measured figure of the whole-program benchmarks, as the table shows it.
#include <string>
#include <vector>

struct BenchFigure {
    std::string name;
    double value = 0;
    std::string unit;
    std::string note;
};

// Prints each figure on a line of standard output and, when `path` is not empty, writes them
// all there as a JSON array for scripts/bench.sh.
void ReportFigures(const std::vector<BenchFigure>& figures, const std::string& path);
