#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace meeting_test {

using Bytes = std::vector<std::uint8_t>;

// "00 01 0F" → the bytes; text in quotes ('abc') stands for its own bytes.
inline Bytes hex(std::string_view text) {
    Bytes bytes;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] == ' ') {
            ++i;
        } else if (text[i] == '\'') {
            const std::size_t close = text.find('\'', i + 1);
            bytes.insert(bytes.end(), text.begin() + i + 1, text.begin() + close);
            i = close + 1;
        } else {
            bytes.push_back(
                static_cast<std::uint8_t>(std::stoi(std::string(text.substr(i, 2)), nullptr, 16)));
            i += 2;
        }
    }
    return bytes;
}

inline Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A packet of the given type around the body.
inline Bytes packet(std::uint8_t type, const Bytes& body) {
    Bytes bytes = {0, type, static_cast<std::uint8_t>(body.size() >> 8),
                   static_cast<std::uint8_t>(body.size())};
    return bytes + body;
}

}  // namespace meeting_test
