#pragma once
// One measured figure of the whole-program benchmarks, as the table shows it.
#include <string>

struct BenchFigure {
    std::string name;
    double value = 0;
    std::string unit;
    std::string note;
};
