#include "canonical_wire.h"

#include <cstdint>

namespace proto::wire {
namespace {

// The runtime's own limit on nesting; deeper data never parses.
constexpr int kMaxDepth = 100;
constexpr int kMaxVarintBytes = 10;
constexpr int kMaxTagBytes = 5;

class Reader {
public:
    explicit Reader(std::string_view data) : data_(data) {}

    bool at_end() const { return pos_ == data_.size(); }

    // Reads a varint of at most `max_bytes`; `raw` gets its bytes as they arrived. Nearly every
    // tag and length of a packet is one byte: that case takes no loop.
    bool varint(std::uint64_t& value, int max_bytes, std::string_view& raw) {
        const std::size_t start = pos_;
        if (pos_ < data_.size() && static_cast<std::uint8_t>(data_[pos_]) < 0x80) {
            value = static_cast<std::uint8_t>(data_[pos_++]);
            raw = std::string_view(data_.data() + start, 1);
            return true;
        }
        value = 0;
        for (int i = 0; i < max_bytes && pos_ < data_.size(); ++i) {
            const auto byte = static_cast<std::uint8_t>(data_[pos_++]);
            value |= static_cast<std::uint64_t>(byte & 0x7f) << (7 * i);
            if ((byte & 0x80) == 0) {
                raw = std::string_view(data_.data() + start, pos_ - start);
                return true;
            }
        }
        return false;
    }

    bool tag(std::uint32_t& tag) {
        std::string_view raw;
        return this->tag(tag, raw);
    }

    bool tag(std::uint32_t& tag, std::string_view& raw) {
        std::uint64_t value = 0;
        if (!varint(value, kMaxTagBytes, raw) || value > UINT32_MAX) {
            return false;
        }
        tag = static_cast<std::uint32_t>(value);
        return true;
    }

    bool bytes(std::uint64_t count, std::string_view& out) {
        if (count > data_.size() - pos_) {
            return false;
        }
        out = std::string_view(data_.data() + pos_, static_cast<std::size_t>(count));
        pos_ += static_cast<std::size_t>(count);
        return true;
    }

private:
    std::string_view data_;
    std::size_t pos_ = 0;
};

std::size_t varint_size(std::uint64_t value) {
    std::size_t size = 1;
    for (; value >= 0x80; value >>= 7) ++size;
    return size;
}

void write_varint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

bool skip_group(Reader& in, std::uint32_t number, int depth);

// Reads the value of a field of wire type `type`: a varint or fixed value as it arrived, the
// payload of a length-delimited field, nothing for a group (skipped whole).
bool read_value(Reader& in, WireType type, std::uint32_t number, int depth, std::string_view& value) {
    std::uint64_t length = 0;
    switch (type) {
        case WireType::kVarint:
            return in.varint(length, kMaxVarintBytes, value);
        case WireType::kFixed64:
            return in.bytes(8, value);
        case WireType::kFixed32:
            return in.bytes(4, value);
        case WireType::kLengthDelimited: {
            std::string_view raw_length;
            return in.varint(length, kMaxVarintBytes, raw_length) && length <= INT32_MAX &&
                   in.bytes(length, value);
        }
        case WireType::kStartGroup:
            value = {};
            return skip_group(in, number, depth + 1);
        case WireType::kEndGroup:
            break;
    }
    return false;
}

bool skip_group(Reader& in, std::uint32_t number, int depth) {
    if (depth > kMaxDepth) {
        return false;
    }
    for (;;) {
        std::uint32_t tag = 0;
        if (!in.tag(tag)) {
            return false;
        }
        const auto type = static_cast<WireType>(tag & 7);
        const std::uint32_t field = tag >> 3;
        if (type == WireType::kEndGroup) {
            return field == number;
        }
        std::string_view ignored;
        if (field == 0 || !read_value(in, type, field, depth, ignored)) {
            return false;
        }
    }
}

bool accepts(const FieldShape& field, WireType type) {
    return type == field.wire_type || (field.packable && type == WireType::kLengthDelimited);
}

bool rewrite_message(const MessageShape& shape, std::string_view encoded, std::string& out, int depth) {
    if (depth > kMaxDepth) {
        return false;
    }
    Reader in(encoded);
    while (!in.at_end()) {
        std::uint32_t tag = 0;
        if (!in.tag(tag)) {
            return false;
        }
        const auto type = static_cast<WireType>(tag & 7);
        if (tag == 0 || type == WireType::kEndGroup) {
            return true;
        }
        const std::uint32_t number = tag >> 3;
        std::string_view value;
        if (number == 0 || !read_value(in, type, number, depth, value)) {
            return false;
        }
        const FieldShape* field = find_field(shape, number);
        if (field == nullptr || !accepts(*field, type)) {
            continue;
        }
        write_varint(out, tag);
        if (field->message != kNotMessage) {
            std::string nested;
            if (!rewrite_message(kMessageShapes[field->message], value, nested, depth + 1)) {
                return false;
            }
            write_varint(out, nested.size());
            out += nested;
        } else {
            if (type == WireType::kLengthDelimited) {
                write_varint(out, value.size());
            }
            out += value;
        }
    }
    return true;
}

// Walks the message as rewrite_message does, writing nothing: false at the first field the
// rewrite would change (left out, its tag or length written shorter, a group skipped, the message
// ended early) or refuse.
bool canonical_message(const MessageShape& shape, std::string_view encoded, int depth) {
    if (depth > kMaxDepth) {
        return false;
    }
    Reader in(encoded);
    while (!in.at_end()) {
        std::uint32_t tag = 0;
        std::string_view raw_tag;
        if (!in.tag(tag, raw_tag) || raw_tag.size() != varint_size(tag)) {
            return false;
        }
        const auto type = static_cast<WireType>(tag & 7);
        const std::uint32_t number = tag >> 3;
        if (number == 0 || type == WireType::kStartGroup || type == WireType::kEndGroup) {
            return false;
        }
        const FieldShape* field = find_field(shape, number);
        if (field == nullptr || !accepts(*field, type)) {
            return false;
        }
        std::string_view value;
        if (type != WireType::kLengthDelimited) {
            if (field->message != kNotMessage || !read_value(in, type, number, depth, value)) {
                return false;
            }
            continue;
        }
        std::uint64_t length = 0;
        std::string_view raw_length;
        if (!in.varint(length, kMaxVarintBytes, raw_length) || raw_length.size() != varint_size(length) ||
            length > INT32_MAX || !in.bytes(length, value)) {
            return false;
        }
        if (field->message != kNotMessage &&
            !canonical_message(kMessageShapes[field->message], value, depth + 1)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool is_canonical(const MessageShape& shape, std::string_view encoded) {
    return canonical_message(shape, encoded, 0);
}

bool rewrite_canonical(const MessageShape& shape, std::string_view encoded, std::string& out) {
    out.clear();
    out.reserve(encoded.size());
    return rewrite_message(shape, encoded, out, 0);
}

}  // namespace proto::wire
