#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "parlo_core/log.h"

namespace parlo::log {

// Writes each record as a formatted line, compressed with zlib and framed, to one file that is
// opened by the first record and never rolled. A new file starts with the UTF-8 byte-order mark.
//
// Frame: 0x01 0x04, 1 when compressed (else 0), 0, line length and payload length as big-endian
// 16-bit numbers, then the payload. A line longer than 65535 bytes is split at character
// boundaries into several frames, so the lengths always fit; concatenating the frames' lines
// gives the record's line back.
class RollingFileAppender final : public Appender {
public:
    explicit RollingFileAppender(std::string path);
    ~RollingFileAppender() override;
    RollingFileAppender(const RollingFileAppender&) = delete;
    RollingFileAppender& operator=(const RollingFileAppender&) = delete;

    void write(const Record& record) override;

    const std::string& path() const { return path_; }

    static constexpr std::size_t maxFrameLine = 0xFFFF;

private:
    void open();
    void appendFrames(const std::string& line, std::string& out) const;

    std::mutex mutex_;
    const std::string path_;
    int fd_ = -1;
    bool firstWrite_ = true;
};

}  // namespace parlo::log
