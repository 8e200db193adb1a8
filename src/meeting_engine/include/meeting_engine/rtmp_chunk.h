#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace qelconf {

// One RTMP message as the chunk layer delivers it.
struct rtmp_message {
    std::uint8_t type;
    std::uint32_t stream_id;
    std::uint32_t timestamp;
    const std::uint8_t* payload;
    std::size_t length;
};

// Longest message accepted from a peer; longer ones end the stream.
inline constexpr std::size_t rtmp_max_message = 4 * 1024 * 1024;
// Largest chunk size a peer may set.
inline constexpr std::uint32_t rtmp_max_chunk_size = 65536;

// Reassembles a peer's chunk stream, fed in any pieces. Set-chunk-size and abort messages are
// handled here; every other complete message goes to the handler. A violation (a chunk size of 0
// or above 65536, a message longer than the cap, a chunk stream continued before it began, too
// many chunk streams) fails the reader for good.
class rtmp_chunk_reader {
public:
    using handler = std::function<bool(const rtmp_message&)>;
    explicit rtmp_chunk_reader(handler on_message) : on_message_(std::move(on_message)) {}
    // False once the stream is broken or the handler refused a message.
    bool feed(const std::uint8_t* data, std::size_t size);
    bool failed() const { return failed_; }

private:
    struct chunk_stream {
        bool started = false;
        std::uint32_t timestamp = 0;
        std::uint32_t delta = 0;
        std::uint32_t length = 0;
        std::uint8_t type = 0;
        std::uint32_t stream_id = 0;
        bool extended = false;
        std::vector<std::uint8_t> payload;
    };
    // 1: a chunk was taken; 0: more bytes are needed; -1: the stream is broken.
    int take_chunk();
    bool deliver(chunk_stream& stream);

    handler on_message_;
    std::vector<std::uint8_t> pending_;
    std::size_t offset_ = 0;
    std::map<std::uint32_t, chunk_stream> streams_;
    std::uint32_t chunk_size_ = 128;
    bool failed_ = false;
};

// Cuts messages into chunks of the chosen size (the first with a full header, the rest type 3).
class rtmp_chunk_writer {
public:
    void set_chunk_size(std::uint32_t size) { chunk_size_ = size; }
    std::vector<std::uint8_t> write(std::uint32_t chunk_stream, const rtmp_message& message) const;

private:
    std::uint32_t chunk_size_ = 128;
};

}  // namespace qelconf
