#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "sipua/counted_string.h"

namespace sipua {

// A stretch of received text, [begin, end): the parsers never read past `end`, and the text need
// not end with a zero byte.
struct text_span {
    const char* begin = nullptr;
    const char* end = nullptr;

    size_t size() const { return size_t(end - begin); }
    bool empty() const { return begin >= end; }
    // The first occurrence of `marker` (exact), or null.
    const char* find(const char* marker) const;
    // The first position of `c`, or null.
    const char* find(char c) const;
    // Without leading and trailing bytes of value 32 or less.
    text_span trimmed() const;
    bool equals(const char* text) const {
        return size() == std::strlen(text) && std::memcmp(begin, text, size()) == 0;
    }
    counted_string str() const { return empty() ? counted_string() : counted_string(begin, size()); }
};

inline bool is_blank(char c) {
    return static_cast<unsigned char>(c) <= 32;
}
inline bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// The decimal digits at `at` (up to `end`), their value saturating at UINT32_MAX; `after` gets
// the position after them.
uint32_t read_number(const char* at, const char* end, const char** after);

}  // namespace sipua
