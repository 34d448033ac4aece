#pragma once
// A plain-text table for the console: a heading line, then one line per row, each column as
// wide as its widest cell plus two blanks, trailing blanks cut. Cells are printed as given;
// callers make device texts safe first.
#include <ostream>
#include <string>
#include <vector>

class CColumnTable {
public:
    explicit CColumnTable(std::vector<std::string> headings);
    ~CColumnTable();

    // A row with one cell per heading (missing cells are empty, extra ones dropped).
    void AddRow(std::vector<std::string> cells);
    void Print(std::ostream& out) const;

private:
    std::vector<std::string> m_headings;
    std::vector<std::vector<std::string>> m_rows;
};
