#include "discovery/model/csv_cell.h"

std::string CCsvCell::Text(const std::string& value) {
    std::string cell = value;
    if (!cell.empty() && std::string("=+-@\t\r").find(cell.front()) != std::string::npos) {
        cell.insert(cell.begin(), '\'');
    }
    if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
    std::string quoted = "\"";
    for (char c : cell) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}
