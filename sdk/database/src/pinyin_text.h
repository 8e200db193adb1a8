#pragma once

#include <cstddef>
#include <cstring>

#include "pinyin_tables.h"
#include "utf8_length.h"

namespace parlo::database::detail {

// Appends to a caller's buffer, keeping it NUL-terminated; a piece that does not fit whole is
// not written, nor anything after it.
class BoundedText {
public:
    BoundedText(char* buffer, std::size_t size) : buffer_(buffer), size_(size) {
        if (size_ > 0) buffer_[0] = '\0';
    }

    void append(const char* piece, std::size_t length) {
        if (full_ || length_ + length + 1 > size_) {
            full_ = true;
            return;
        }
        std::memcpy(buffer_ + length_, piece, length);
        length_ += length;
        buffer_[length_] = '\0';
    }
    void append(const char* piece) { append(piece, std::strlen(piece)); }
    bool empty() const { return length_ == 0; }
    std::size_t length() const { return length_; }

private:
    char* buffer_;
    std::size_t size_;
    std::size_t length_ = 0;
    bool full_ = false;
};

inline bool isAsciiAlnum(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Walks a UTF-8 text by the lead-byte rule and hands on what spells: an ASCII letter or digit as
// itself (onAscii), a Han character of the reading table as its code point (onHan). Everything
// else is skipped; a sequence cut short by the end of the text is dropped, never read past.
template <class OnAscii, class OnHan>
void forEachSpelledCharacter(const char* text, std::size_t length, OnAscii onAscii, OnHan onHan) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < length;) {
        const std::size_t n = static_cast<std::size_t>(sqlite::detail::utf8SequenceLength(bytes[i]));
        if (n > length - i) return;
        if (n == 1 && isAsciiAlnum(bytes[i])) {
            onAscii(text + i);
        } else if (n == 3) {
            const char32_t c = (char32_t{bytes[i] & 0x0Fu} << 12) | (char32_t{bytes[i + 1] & 0x3Fu} << 6) |
                               char32_t{bytes[i + 2] & 0x3Fu};
            if (c >= pinyin::kFirstHan && c <= pinyin::kLastHan) onHan(c);
        }
        i += n;
    }
}

}  // namespace parlo::database::detail
