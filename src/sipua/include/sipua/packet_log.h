#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace sipua {

// The SIP packet log: every message sent and received, each after a timestamp line. Writes are
// buffered; the engine flushes every 5 s, and a file past the trim size keeps its newest half.
// Credentials never reach the file: an Authorization value is written as "Digest <redacted>".
class packet_log {
public:
    static constexpr size_t buffer_size = 5120;
    static constexpr uint64_t default_trim_size = 0x6400000;  // 100 MiB
    static constexpr const char* version = "3.0.0.4";

    packet_log() = default;
    ~packet_log() { close(); }
    packet_log(const packet_log&) = delete;
    packet_log& operator=(const packet_log&) = delete;

    // A null or empty path, or one starting with a control character or a space, turns logging off.
    // Otherwise opens or creates the file for appending and writes the start-up line.
    void open(const char* path);
    // The quit line, the buffer written out, the file closed.
    void close();
    bool enabled() const;

    // A timestamp line, "send:" or "recv:", then the message as it went over the network.
    void log_message(bool sent, const char* bytes, size_t length);
    // Formatted into 4000 bytes at most.
    void line(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Writes the buffer out and trims a file that reached the trim size.
    void flush_and_trim();
    // Tests lower the trim size to see the cut.
    void set_trim_size(uint64_t bytes);

private:
    void timestamp();
    void write(const char* bytes, size_t length);
    void write_out();
    void trim();

    mutable std::mutex lock_;
    int file_ = -1;
    size_t buffered_ = 0;
    char buffer_[buffer_size];
    uint64_t trim_size_ = default_trim_size;
};

}  // namespace sipua
