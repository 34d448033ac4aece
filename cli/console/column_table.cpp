#include "cli/console/column_table.h"

#include <algorithm>

CColumnTable::CColumnTable(std::vector<std::string> headings) : m_headings(std::move(headings)) {}

CColumnTable::~CColumnTable() = default;

void CColumnTable::AddRow(std::vector<std::string> cells) {
    cells.resize(m_headings.size());
    m_rows.push_back(std::move(cells));
}

void CColumnTable::Print(std::ostream& out) const {
    std::vector<size_t> widths;
    for (size_t column = 0; column < m_headings.size(); ++column) {
        size_t width = m_headings[column].size();
        for (const auto& row : m_rows) width = std::max(width, row[column].size());
        widths.push_back(width);
    }
    auto printLine = [&](const std::vector<std::string>& cells) {
        std::string line;
        for (size_t column = 0; column < cells.size(); ++column) {
            line += cells[column];
            if (column + 1 < cells.size()) {
                line += std::string(widths[column] - cells[column].size() + 2, ' ');
            }
        }
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    };
    printLine(m_headings);
    for (const auto& row : m_rows) printLine(row);
}
