/*
 * Collects nothing itself but renders the added rows, either as aligned text columns or as a JSON
 * array, flushing the stream after each.
 */
#include "cli/transfer/fleet_report.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "cli/console/terminal_text.h"

void CFleetReport::Print(std::ostream& out) const {
    using Cells = std::array<std::string, 4>;
    std::vector<Cells> lines{{"MAC", "ADDRESS", "RESULT", "LAST STATUS"}};
    for (const Row& row : m_rows) {
        // A failure reason can quote a device's or a file's text: keep it printable.
        lines.push_back({row.mac, row.address, CTerminalText::Safe(row.result), row.lastStatus});
    }
    // The header is the first line, so it counts towards the widths too. With 17-character MACs,
    // the "MAC" cell is followed by 17 - 3 + 2 = 16 spaces.
    std::array<size_t, 4> widths{};
    for (const Cells& cells : lines) {
        for (size_t i = 0; i < cells.size(); ++i) widths[i] = std::max(widths[i], cells[i].size());
    }
    for (const Cells& cells : lines) {
        std::string line;
        for (size_t i = 0; i < cells.size(); ++i) {
            line += cells[i];
            if (i + 1 < cells.size()) line += std::string(widths[i] - cells[i].size() + 2, ' ');
        }
        // An empty last cell would leave padding at the end of the line.
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
    out.flush();
}

void CFleetReport::PrintJson(std::ostream& out) const {
    auto textOrNull = [](const std::string& text) {
        return text == "-" || text.empty() ? nlohmann::ordered_json(nullptr)
                                           : nlohmann::ordered_json(text);
    };
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (const Row& row : m_rows) {
        nlohmann::ordered_json status = nullptr;
        // std::stol throws on text that does not start with a number, so a row must hold "-" or a
        // number here.
        if (row.lastStatus != "-") status = std::stol(row.lastStatus);
        rows.push_back({{"mac", textOrNull(row.mac)},
                        {"ip", textOrNull(row.address)},
                        {"result", row.result},
                        {"last_status", status}});
    }
    // The replace handler puts U+FFFD for invalid UTF-8 in a result, where the default handler
    // would throw.
    out << rows.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    out.flush();
}
