/*
 * Splits the whole text in one forward pass, with one index shared by the record, field and quote
 * loops. A field is read either quoted or plain, then the comma or line end after it decides
 * whether the record goes on. On failure, the records finished before the bad one stay in the
 * output.
 */
#include "cli/configure/csv_records.h"

bool CCsvRecords::Parse(const std::string& text, std::vector<Record>* records, std::string* error) {
    records->clear();
    int line = 1;
    size_t i = 0;
    while (i < text.size()) {
        Record record{line, {}};
        std::string field;
        bool ended = false;
        while (!ended) {
            if (i < text.size() && text[i] == '"') {
                const int opened = line;
                for (++i;; ++i) {
                    if (i >= text.size()) {
                        *error =
                            "line " + std::to_string(opened) + ": a quoted field is not closed";
                        return false;
                    }
                    if (text[i] == '"') {
                        // A doubled quote stands for one literal quote and keeps the field open:
                        // "a""b" in quotes yields a"b.
                        if (i + 1 < text.size() && text[i + 1] == '"') {
                            field += '"';
                            ++i;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    // Line ends inside quotes belong to the field but still count, so later
                    // records report their true starting line.
                    if (text[i] == '\n') ++line;
                    field += text[i];
                }
                // Only a CR directly before LF is skipped; a lone CR after the closing quote is
                // rejected below.
                if (i < text.size() && text[i] == '\r' && i + 1 < text.size() &&
                    text[i + 1] == '\n')
                    ++i;
                if (i < text.size() && text[i] != ',' && text[i] != '\n') {
                    *error = "line " + std::to_string(line) + ": text after a closing quote";
                    return false;
                }
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '\n') field += text[i++];
                if (!field.empty() && field.back() == '\r') field.pop_back();
            }
            record.fields.push_back(std::move(field));
            field.clear();
            // A comma leaves the record open even at the end of the text, so "a," yields two
            // fields, the second empty. A blank line yields one empty field.
            if (i >= text.size() || text[i] == '\n') ended = true;
            ++i;  // past the comma or the line end
        }
        ++line;
        records->push_back(std::move(record));
    }
    return true;
}
