#pragma once

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace faultcatch {

// Text built in place, without the heap, stdio or locks, so a signal handler may use it. What does
// not fit is dropped; `complete` tells whether anything was.
template <std::size_t Capacity>
class fixed_text {
public:
    void clear() { size_ = 0, complete_ = true; }

    fixed_text& text(const char* value) {
        while (*value) put(*value++);
        return *this;
    }
    fixed_text& decimal(std::uint64_t value) {
        char digits[20];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        while (count > 0) put(digits[--count]);
        return *this;
    }
    fixed_text& signed_decimal(std::int64_t value) {
        if (value < 0) {
            put('-');
            return decimal(0 - static_cast<std::uint64_t>(value));
        }
        return decimal(static_cast<std::uint64_t>(value));
    }
    fixed_text& hex(std::uint64_t value) {
        static constexpr char digits[] = "0123456789abcdef";
        text("0x");
        int shift = 60;
        while (shift > 0 && ((value >> shift) & 0xf) == 0) shift -= 4;
        for (; shift >= 0; shift -= 4) put(digits[(value >> shift) & 0xf]);
        return *this;
    }
    // Two digits, with a leading zero.
    fixed_text& two_digits(unsigned value) {
        put(static_cast<char>('0' + value / 10 % 10));
        put(static_cast<char>('0' + value % 10));
        return *this;
    }

    // NUL-terminated.
    const char* c_str() {
        buffer_[size_] = '\0';
        return buffer_;
    }
    std::size_t size() const { return size_; }
    bool complete() const { return complete_; }

    // The whole text to `fd`, across short writes and interruptions.
    bool write_to(int fd) const {
        std::size_t done = 0;
        while (done < size_) {
            const ssize_t written = ::write(fd, buffer_ + done, size_ - done);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            done += static_cast<std::size_t>(written);
        }
        return true;
    }

private:
    void put(char c) {
        if (size_ + 1 < Capacity)
            buffer_[size_++] = c;
        else
            complete_ = false;
    }

    char buffer_[Capacity];
    std::size_t size_ = 0;
    bool complete_ = true;
};

}  // namespace faultcatch
