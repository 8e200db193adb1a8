#include "meeting_engine/rtmp_amf0.h"

#include <algorithm>
#include <cstring>

namespace qelconf {
namespace {

enum marker : std::uint8_t {
    amf_number = 0x00,
    amf_boolean = 0x01,
    amf_string = 0x02,
    amf_object = 0x03,
    amf_null = 0x05,
    amf_undefined = 0x06,
    amf_ecma_array = 0x08,
    amf_object_end = 0x09,
    amf_strict_array = 0x0A,
    amf_date = 0x0B,
    amf_long_string = 0x0C,
};

constexpr int kMaxDepth = 16;

std::uint32_t big_endian(const std::uint8_t* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
    return value;
}

}  // namespace

void amf0_writer::number(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    bytes_.push_back(amf_number);
    for (int shift = 56; shift >= 0; shift -= 8) bytes_.push_back(static_cast<std::uint8_t>(bits >> shift));
}

void amf0_writer::boolean(bool value) {
    bytes_.push_back(amf_boolean);
    bytes_.push_back(value ? 1 : 0);
}

void amf0_writer::name(const std::string& text) {
    const std::size_t length = std::min<std::size_t>(text.size(), 0xFFFF);
    bytes_.push_back(static_cast<std::uint8_t>(length >> 8));
    bytes_.push_back(static_cast<std::uint8_t>(length));
    bytes_.insert(bytes_.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

void amf0_writer::string(const std::string& value) {
    bytes_.push_back(amf_string);
    name(value);
}

void amf0_writer::null() {
    bytes_.push_back(amf_null);
}

void amf0_writer::object_begin() {
    bytes_.push_back(amf_object);
}

void amf0_writer::property(const std::string& text) {
    name(text);
}

void amf0_writer::object_end() {
    bytes_.insert(bytes_.end(), {0, 0, amf_object_end});
}

bool amf0_reader::take(std::size_t count, const std::uint8_t** out) {
    if (count > size_ - offset_) return false;
    *out = data_ + offset_;
    offset_ += count;
    return true;
}

bool amf0_reader::read_number(double* out) {
    const std::uint8_t* p;
    if (!take(9, &p) || p[0] != amf_number) return false;
    const std::uint64_t bits = std::uint64_t{big_endian(p + 1, 4)} << 32 | big_endian(p + 5, 4);
    std::memcpy(out, &bits, sizeof *out);
    return true;
}

bool amf0_reader::read_string(std::string* out) {
    const std::uint8_t* p;
    if (!take(3, &p) || p[0] != amf_string) return false;
    const std::size_t length = big_endian(p + 1, 2);
    if (!take(length, &p)) return false;
    out->assign(reinterpret_cast<const char*>(p), length);
    return true;
}

bool amf0_reader::skip() {
    return skip_value(0);
}

bool amf0_reader::read_object(const char* key, std::string* value) {
    const std::uint8_t* p;
    if (!take(1, &p)) return false;
    const std::uint8_t marker = p[0];
    // An ECMA array's count only hints at its properties, which end as an object's do.
    if (marker == amf_ecma_array && !take(4, &p)) return false;
    if (marker != amf_object && marker != amf_ecma_array) return false;
    return read_properties(1, key, value);
}

// Name, value pairs up to the empty name and the end marker.
bool amf0_reader::read_properties(int depth, const char* key, std::string* value) {
    while (true) {
        const std::uint8_t* p;
        if (!take(2, &p)) return false;
        const std::size_t length = big_endian(p, 2);
        const std::uint8_t* name;
        if (!take(length, &name)) return false;
        if (length == 0) {
            return take(1, &p) && p[0] == amf_object_end;
        }
        const bool wanted = key && value && length == std::strlen(key) && std::memcmp(name, key, length) == 0;
        if (wanted && offset_ < size_ && data_[offset_] == amf_string) {
            if (!read_string(value)) return false;
        } else if (!skip_value(depth)) {
            return false;
        }
    }
}

bool amf0_reader::skip_value(int depth) {
    if (depth > kMaxDepth) return false;
    const std::uint8_t* p;
    if (!take(1, &p)) return false;
    switch (p[0]) {
        case amf_number:
            return take(8, &p);
        case amf_boolean:
            return take(1, &p);
        case amf_string:
            return take(2, &p) && take(big_endian(p, 2), &p);
        case amf_long_string:
            return take(4, &p) && take(big_endian(p, 4), &p);
        case amf_null:
        case amf_undefined:
            return true;
        case amf_date:
            return take(10, &p);
        case amf_object:
            return read_properties(depth + 1, nullptr, nullptr);
        case amf_ecma_array:
            return take(4, &p) && read_properties(depth + 1, nullptr, nullptr);
        case amf_strict_array: {
            if (!take(4, &p)) return false;
            // Each entry takes at least one byte: a count beyond the bytes left is refused at once.
            const std::uint32_t count = big_endian(p, 4);
            if (count > size_ - offset_) return false;
            for (std::uint32_t i = 0; i < count; ++i) {
                if (!skip_value(depth + 1)) return false;
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace qelconf
