#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qelconf {

// AMF0 values as RTMP commands carry them.
class amf0_writer {
public:
    void number(double value);
    void boolean(bool value);
    void string(const std::string& value);  // at most 65535 bytes (longer are cut)
    void null();
    void object_begin();
    void property(const std::string& name);  // the value follows
    void object_end();
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    void name(const std::string& text);
    std::vector<std::uint8_t> bytes_;
};

// Reads AMF0 values from a peer's bytes; every length is checked against the bytes left and
// nesting is bounded, so a bad value is a false result, never a read past the end.
class amf0_reader {
public:
    amf0_reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool read_number(double* out);
    bool read_string(std::string* out);
    // Skips one value of any type.
    bool skip();
    // Reads an object (or ECMA array), keeping the string value of `key` when it has one.
    bool read_object(const char* key, std::string* value);
    bool at_end() const { return offset_ >= size_; }

private:
    bool take(std::size_t count, const std::uint8_t** out);
    bool skip_value(int depth);
    bool read_properties(int depth, const char* key, std::string* value);

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

}  // namespace qelconf
