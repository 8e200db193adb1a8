/*
 * Converts between readable hex text and raw bytes; what hex() writes, bytes() reads back to the
 * same data.
 */
#include "group_wire.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace group_wire {

std::string bytes(std::string_view hex_text) {
    std::string out;
    std::string pair;
    for (char c : hex_text) {
        if (std::isspace(static_cast<unsigned char>(c))) {
            continue;
        }
        pair += c;
        // Blanks do not end a pair, so "1 5" gives 0x15.
        if (pair.size() == 2) {
            out += static_cast<char>(std::stoi(pair, nullptr, 16));
            pair.clear();
        }
    }
    if (!pair.empty()) {
        throw std::invalid_argument("odd number of hex digits");
    }
    return out;
}

std::string hex(std::string_view raw) {
    std::string out;
    char pair[4];
    // unsigned char keeps 0xff from widening to a negative int, which would print as ffffffff.
    for (unsigned char c : raw) {
        std::snprintf(pair, sizeof pair, "%02x", c);
        if (!out.empty()) {
            out += ' ';
        }
        out += pair;
    }
    return out;
}

}  // namespace group_wire
