/*
 * Turns the tests' hex text into bytes and back; to_hex writes upper-case pairs parted by single
 * spaces, so expected text must have that form.
 */
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace proto_test {

// "0A 01 6D" -> the three bytes; spaces are ignored.
inline std::string from_hex(std::string_view hex) {
    std::string bytes;
    int high = -1;
    for (char c : hex) {
        if (c == ' ') {
            continue;
        }
        // Setting bit 0x20 lowers a letter: 'F' becomes 'f', giving 5 + 10 = 15.
        const int nibble = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        if (high < 0) {
            high = nibble;
        } else {
            bytes.push_back(static_cast<char>(high << 4 | nibble));
            high = -1;
        }
    }
    // A last digit without its pair adds no byte.
    return bytes;
}

inline std::string to_hex(std::string_view bytes) {
    std::string hex;
    for (unsigned char c : bytes) {
        char pair[4];
        std::snprintf(pair, sizeof pair, hex.empty() ? "%02X" : " %02X", c);
        hex += pair;
    }
    return hex;
}

}  // namespace proto_test
