#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The byte record of the client hand-off's messages: little-endian numbers and byte runs, read
// and written in order. A read past the end sets the error flag and reads nothing; a write that
// does not fit is refused (false) and sets the flag too, so a cut record is never sent.
namespace webapi {

class CQVBuffer {
public:
    // A record of `capacity` bytes to write into.
    explicit CQVBuffer(std::size_t capacity);
    // A record to read, copied from `bytes`.
    CQVBuffer(const std::uint8_t* bytes, std::size_t length);

    std::uint32_t ReadU32();
    // `count` bytes, or none (error flag set) when fewer are left.
    std::vector<std::uint8_t> ReadBytes(std::size_t count);

    bool WriteU32(std::uint32_t value);
    bool WriteBytes(const std::uint8_t* bytes, std::size_t count);

    bool HasError() const { return error_; }
    // The bytes written so far.
    const std::uint8_t* Data() const { return data_.data(); }
    std::size_t WrittenLength() const { return write_; }

private:
    std::vector<std::uint8_t> data_;
    std::size_t read_ = 0;
    std::size_t write_ = 0;
    bool error_ = false;
};

}  // namespace webapi
