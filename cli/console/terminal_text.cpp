/*
 * Escapes text for a terminal and tells whether a stream is one. Safe walks the bytes, passing
 * printable ASCII and the sequences that PrintableSequence accepts, and gives the rest to Escape.
 * SafeLines applies Safe to the content of each line and copies the line ends itself.
 */
#include "cli/console/terminal_text.h"

#include <cstdio>
#include <iostream>

#include "platform/standard_error.h"
#include "platform/standard_output.h"

namespace {

void Escape(unsigned char byte, std::string* out) {
    // Room for the backslash, the x, two hex digits and the closing zero: byte 0x1B becomes \x1B.
    char text[5];
    std::snprintf(text, sizeof text, "\\x%02X", byte);
    *out += text;
}

// The length of the well-formed UTF-8 sequence at `at` that is no control character, or 0.
size_t PrintableSequence(const std::string& text, size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    unsigned code = 0;
    // 0xC0 and 0xC1 could only begin overlong forms, 0xF5 and above would pass U+10FFFF, and 0x80
    // to 0xBF only continue a sequence, so none of them may lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0u) != 0x80u) return 0;
        code = (code << 6) | (next & 0x3Fu);
    }
    // Indexed by length: the smallest code that needs that many bytes. E0 80 AF decodes to 0x2F,
    // below 0x800, and is refused.
    const unsigned smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;  // an overlong form or no character at all
    }
    if (code <= 0x9F) return 0;  // C1 controls, such as the one-byte CSI
    // Marks, embeddings, overrides and isolates of bidirectional text (U+202E and the like).
    const bool bidi = code == 0x061C || code == 0x200E || code == 0x200F ||
                      (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
    return bidi ? 0 : length;
}

}  // namespace

std::string CTerminalText::SafeLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        size_t content = end;
        // A carriage return belongs to the line end only right before the newline; elsewhere it is
        // content and gets escaped.
        if (end < text.size() && content > at && text[content - 1] == '\r') --content;
        out += Safe(text.substr(at, content - at));
        // Copies the original line end: two bytes, one, or none after a last line without a
        // newline.
        out.append(text, content, end - content + (end < text.size() ? 1 : 0));
        at = end + 1;
    }
    return out;
}

bool CTerminalText::IsTerminal(const std::ostream& out) {
    if (&out == &std::cout) return platform::CStandardOutput::IsTerminal();
    if (&out == &std::cerr) return platform::CStandardError::IsTerminal();
    return false;
}

std::string CTerminalText::Safe(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++at;
        } else if (const size_t length = byte >= 0x80 ? PrintableSequence(text, at) : 0;
                   length > 0) {
            out.append(text, at, length);
            at += length;
        } else {
            // Only one byte is consumed. The rest of a refused sequence cannot lead a new one, so
            // U+202E comes out as \xE2\x80\xAE.
            Escape(byte, &out);
            ++at;
        }
    }
    return out;
}
