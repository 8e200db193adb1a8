#include "write_log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <zlib.h>

namespace loopback {
namespace {

constexpr std::size_t kFrameHeader = 8;  // length, CRC-32 of the body

void put_u32(std::string& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((value >> shift) & 0xff);
}

void put_u64(std::string& out, std::uint64_t value) {
    put_u32(out, static_cast<std::uint32_t>(value));
    put_u32(out, static_cast<std::uint32_t>(value >> 32));
}

void put_text(std::string& out, const std::string& text) {
    put_u32(out, static_cast<std::uint32_t>(text.size()));
    out += text;
}

// Reads the parts of one record's body; every length is checked against the bytes left.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool u32(std::uint32_t& value) {
        if (bytes_.size() < 4) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[i])) << (8 * i);
        bytes_.remove_prefix(4);
        return true;
    }
    bool u64(std::uint64_t& value) {
        std::uint32_t low = 0, high = 0;
        if (!u32(low) || !u32(high)) return false;
        value = (static_cast<std::uint64_t>(high) << 32) | low;
        return true;
    }
    bool text(std::string& value) {
        std::uint32_t length = 0;
        if (!u32(length) || length > bytes_.size()) return false;
        value.assign(bytes_.substr(0, length));
        bytes_.remove_prefix(length);
        return true;
    }
    bool done() const { return bytes_.empty(); }
    std::size_t left() const { return bytes_.size(); }

private:
    std::string_view bytes_;
};

std::uint32_t crc_of(std::string_view body) {
    return static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
}

// Laid out in one buffer of its final size, the frame's header written once the body is there.
std::string framed(const LoggedWrite& write) {
    std::size_t body_size = 12;
    for (const StoreRow& row : write.rows)
        body_size += 16 + row.kind.size() + row.key.size() + row.parent.size() + row.body.size();
    std::string frame;
    frame.reserve(kFrameHeader + body_size);
    frame.resize(kFrameHeader);
    put_u64(frame, write.seq);
    put_u32(frame, static_cast<std::uint32_t>(write.rows.size()));
    for (const StoreRow& row : write.rows) {
        put_text(frame, row.kind);
        put_text(frame, row.key);
        put_text(frame, row.parent);
        put_text(frame, row.body);
    }
    const std::string_view body = std::string_view(frame).substr(kFrameHeader);
    std::string header;
    put_u32(header, static_cast<std::uint32_t>(body.size()));
    put_u32(header, crc_of(body));
    frame.replace(0, kFrameHeader, header);
    return frame;
}

std::optional<LoggedWrite> parsed(std::string_view body) {
    Reader reader(body);
    LoggedWrite write;
    std::uint32_t count = 0;
    if (!reader.u64(write.seq) || !reader.u32(count)) return std::nullopt;
    // Four lengths at least per row: a count the bytes left cannot hold is damage.
    if (count > reader.left() / 16) return std::nullopt;
    write.rows.resize(count);
    for (StoreRow& row : write.rows)
        if (!reader.text(row.kind) || !reader.text(row.key) || !reader.text(row.parent) || !reader.text(row.body))
            return std::nullopt;
    if (!reader.done()) return std::nullopt;
    return write;
}

}  // namespace

std::optional<WriteLog> WriteLog::open(const std::string& path, bool& held, std::string& error) {
    held = false;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        held = errno == EWOULDBLOCK;
        if (!held) error = path + ": " + std::strerror(errno);
        ::close(fd);
        return std::nullopt;
    }
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0) {
        error = path + ": " + std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return std::nullopt;
    }
    return WriteLog(fd, static_cast<std::uint64_t>(status.st_size));
}

WriteLog::WriteLog(WriteLog&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      size_(std::exchange(other.size_, 0)),
      broken_(std::exchange(other.broken_, false)) {}

WriteLog& WriteLog::operator=(WriteLog&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = std::exchange(other.size_, 0);
        broken_ = std::exchange(other.broken_, false);
    }
    return *this;
}

WriteLog::~WriteLog() {
    if (fd_ >= 0) ::close(fd_);
}

std::vector<LoggedWrite> WriteLog::read() const {
    std::string bytes;
    char chunk[64 * 1024];
    for (off_t offset = 0;;) {
        const ssize_t count = ::pread(fd_, chunk, sizeof chunk, offset);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        bytes.append(chunk, static_cast<std::size_t>(count));
        offset += count;
    }
    std::vector<LoggedWrite> writes;
    std::string_view rest(bytes);
    while (rest.size() >= kFrameHeader) {
        Reader header(rest.substr(0, kFrameHeader));
        std::uint32_t length = 0, crc = 0;
        header.u32(length);
        header.u32(crc);
        if (length > rest.size() - kFrameHeader) break;
        const std::string_view body = rest.substr(kFrameHeader, length);
        auto write = crc_of(body) == crc ? parsed(body) : std::nullopt;
        if (!write) break;
        writes.push_back(std::move(*write));
        rest.remove_prefix(kFrameHeader + length);
    }
    return writes;
}

bool WriteLog::append(const LoggedWrite& write) {
    if (broken_) return false;
    const std::string frame = framed(write);
    std::size_t written = 0;
    while (written < frame.size()) {
        const ssize_t count = ::write(fd_, frame.data() + written, frame.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            // A record cut short would end the log for every record after it: the log goes back
            // to where it was, or takes nothing more.
            if (::ftruncate(fd_, static_cast<off_t>(size_)) != 0) broken_ = true;
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    size_ += frame.size();
    return true;
}

bool WriteLog::clear() {
    if (::ftruncate(fd_, 0) != 0) return false;
    size_ = 0;
    broken_ = false;
    return true;
}

}  // namespace loopback
