#pragma once

#include <string>

// Texts between the SDK client program and its tests travel as hex of their UTF-8 bytes, so that
// blanks and line ends stay inside one word of a line.
namespace sdk_client_test {

inline std::string hex(const std::string& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (const unsigned char c : bytes) (text += digits[c >> 4]) += digits[c & 0x0F];
    return text;
}

inline std::string unhex(const std::string& text) {
    std::string bytes;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        bytes += static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16));
    return bytes;
}

}  // namespace sdk_client_test
