/*
 * Keeps one byte vector with separate read and write positions. The number calls go through the
 * byte-run calls, so bounds checks and the error flag live in one place. The flag is not reset
 * once set, so a caller can test it after a series of calls.
 */
#include "qv_buffer.h"

#include <algorithm>

namespace webapi {

CQVBuffer::CQVBuffer(std::size_t capacity) : data_(capacity) {}

CQVBuffer::CQVBuffer(const std::uint8_t* bytes, std::size_t length)
    : data_(bytes, bytes + length), write_(length) {}

std::uint32_t CQVBuffer::ReadU32() {
    const std::vector<std::uint8_t> bytes = ReadBytes(4);
    // Zero can also be a stored value; HasError tells the two apart.
    if (bytes.size() != 4) return 0;
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::vector<std::uint8_t> CQVBuffer::ReadBytes(std::size_t count) {
    // The read position stays at or below the write position, so the subtraction cannot wrap.
    if (count > write_ - read_) {
        error_ = true;
        return {};
    }
    std::vector<std::uint8_t> bytes(data_.begin() + static_cast<long>(read_),
                                    data_.begin() + static_cast<long>(read_ + count));
    read_ += count;
    return bytes;
}

bool CQVBuffer::WriteU32(std::uint32_t value) {
    const std::uint8_t bytes[] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                  static_cast<std::uint8_t>(value >> 16),
                                  static_cast<std::uint8_t>(value >> 24)};
    return WriteBytes(bytes, 4);
}

bool CQVBuffer::WriteBytes(const std::uint8_t* bytes, std::size_t count) {
    if (count > data_.size() - write_) {
        error_ = true;
        return false;
    }
    std::copy(bytes, bytes + count, data_.begin() + static_cast<long>(write_));
    write_ += count;
    return true;
}

}  // namespace webapi
