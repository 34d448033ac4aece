/*
 * Prints the figures and builds their JSON rows in one pass, so both keep the order of the vector.
 */
#include "bench/bench_figure.h"

#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

void ReportFigures(const std::vector<BenchFigure>& figures, const std::string& path) {
    nlohmann::json rows = nlohmann::json::array();
    for (const BenchFigure& figure : figures) {
        std::cout << figure.name << ": " << figure.value << " " << figure.unit << " ("
                  << figure.note << ")\n";
        rows.push_back({{"name", figure.name},
                        {"value", figure.value},
                        {"unit", figure.unit},
                        {"note", figure.note}});
    }
    // The temporary stream closes at the end of this statement, so the rows are flushed before the
    // function returns.
    if (!path.empty()) std::ofstream(path) << rows.dump(2) << "\n";
}
