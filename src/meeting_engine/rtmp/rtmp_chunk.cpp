#include "meeting_engine/rtmp_chunk.h"

namespace qelconf {
namespace {

constexpr std::size_t kMaxChunkStreams = 64;
constexpr std::uint8_t kSetChunkSize = 1;
constexpr std::uint8_t kAbort = 2;

std::uint32_t be(const std::uint8_t* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = value << 8 | p[i];
    return value;
}

void put_be(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

}  // namespace

bool rtmp_chunk_reader::feed(const std::uint8_t* data, std::size_t size) {
    if (failed_) return false;
    pending_.insert(pending_.end(), data, data + size);
    int result;
    while ((result = take_chunk()) == 1) {
    }
    if (result < 0) {
        failed_ = true;
        return false;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(offset_));
    offset_ = 0;
    return true;
}

int rtmp_chunk_reader::take_chunk() {
    const std::uint8_t* p = pending_.data() + offset_;
    const std::size_t left = pending_.size() - offset_;
    if (left < 1) return 0;
    const int format = p[0] >> 6;
    std::uint32_t id = p[0] & 0x3F;
    std::size_t at = 1;
    if (id == 0) {
        if (left < 2) return 0;
        id = 64 + p[1];
        at = 2;
    } else if (id == 1) {
        if (left < 3) return 0;
        id = 64 + p[1] + 256u * p[2];
        at = 3;
    }
    static constexpr std::size_t kHeader[] = {11, 7, 3, 0};
    if (left < at + kHeader[format]) return 0;
    auto found = streams_.find(id);
    if (found == streams_.end()) {
        if (format != 0 || streams_.size() >= kMaxChunkStreams) return -1;
        found = streams_.emplace(id, chunk_stream{}).first;
    }
    chunk_stream& stream = found->second;
    if (format != 0 && !stream.started) return -1;
    // A new message begins unless this chunk continues one (type 3 with payload still missing);
    // a new header over a message still missing payload would join the two.
    const bool continues = format == 3 && !stream.payload.empty();
    if (format <= 2 && !stream.payload.empty()) return -1;
    std::uint32_t field = 0;
    std::uint32_t length = stream.length;
    std::uint8_t type = stream.type;
    std::uint32_t stream_id = stream.stream_id;
    if (format <= 2) field = be(p + at, 3);
    if (format <= 1) {
        length = be(p + at + 3, 3);
        type = p[at + 6];
    }
    if (format == 0)
        stream_id =
            p[at + 7] | p[at + 8] << 8 | p[at + 9] << 16 | static_cast<std::uint32_t>(p[at + 10]) << 24;
    at += kHeader[format];
    const bool extended = format <= 2 ? field == 0xFFFFFF : stream.extended;
    if (extended) {
        if (left < at + 4) return 0;
        field = be(p + at, 4);
        at += 4;
    }
    if (length > rtmp_max_message) return -1;
    const std::size_t remaining = continues ? length - stream.payload.size() : length;
    const std::size_t part = std::min<std::size_t>(remaining, chunk_size_);
    if (left < at + part) return 0;
    // The whole chunk is here: commit its header.
    if (!continues) {
        if (format == 0) {
            stream.timestamp = field;
        } else if (format <= 2) {
            stream.delta = field;
            stream.timestamp += field;
        } else {
            stream.timestamp += stream.delta;
        }
        stream.started = true;
        stream.length = length;
        stream.type = type;
        stream.stream_id = stream_id;
        stream.extended = extended;
    }
    stream.payload.insert(stream.payload.end(), p + at, p + at + part);
    offset_ += at + part;
    if (stream.payload.size() < stream.length) return 1;
    return deliver(stream) ? 1 : -1;
}

bool rtmp_chunk_reader::deliver(chunk_stream& stream) {
    std::vector<std::uint8_t> payload;
    payload.swap(stream.payload);
    const rtmp_message message{stream.type, stream.stream_id, stream.timestamp, payload.data(),
                               payload.size()};
    if (stream.type == kSetChunkSize) {
        if (payload.size() < 4) return false;
        const std::uint32_t size = be(payload.data(), 4) & 0x7FFFFFFF;
        if (size == 0 || size > rtmp_max_chunk_size) return false;
        chunk_size_ = size;
        return true;
    }
    if (stream.type == kAbort) {
        if (payload.size() < 4) return false;
        auto aborted = streams_.find(be(payload.data(), 4));
        if (aborted != streams_.end()) aborted->second.payload.clear();
        return true;
    }
    return on_message_(message);
}

std::vector<std::uint8_t> rtmp_chunk_writer::write(std::uint32_t chunk_stream,
                                                   const rtmp_message& message) const {
    std::vector<std::uint8_t> out;
    const bool extended = message.timestamp >= 0xFFFFFF;
    std::size_t sent = 0;
    do {
        const bool first = sent == 0;
        out.push_back(static_cast<std::uint8_t>((first ? 0 : 3) << 6 | (chunk_stream & 0x3F)));
        if (first) {
            put_be(out, extended ? 0xFFFFFF : message.timestamp, 3);
            put_be(out, static_cast<std::uint32_t>(message.length), 3);
            out.push_back(message.type);
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<std::uint8_t>(message.stream_id >> (8 * i)));
        }
        if (extended) put_be(out, message.timestamp, 4);
        const std::size_t part = std::min<std::size_t>(chunk_size_, message.length - sent);
        out.insert(out.end(), message.payload + sent, message.payload + sent + part);
        sent += part;
    } while (sent < message.length);
    return out;
}

}  // namespace qelconf
