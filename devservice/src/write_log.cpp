#include "write_log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <zlib.h>

namespace loopback {
namespace {

constexpr std::size_t kFrameHeader = 8;  // length, CRC-32 of the body
// The room a log starts with (and goes back to when emptied): the store empties it past 256 KiB.
constexpr std::uint64_t kRoom = 1024 * 1024;

char* put_u32(char* out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) *out++ = static_cast<char>((value >> shift) & 0xff);
    return out;
}

char* put_u64(char* out, std::uint64_t value) {
    return put_u32(put_u32(out, static_cast<std::uint32_t>(value)), static_cast<std::uint32_t>(value >> 32));
}

char* put_text(char* out, const std::string& text) {
    out = put_u32(out, static_cast<std::uint32_t>(text.size()));
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// False when the file keeps its length; zeros past the records are passed over by reading.
bool cut_file(int fd, std::uint64_t size) {
    return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
}

std::uint64_t whole_pages(std::uint64_t bytes) {
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    return (bytes + page - 1) / page * page;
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

std::uint64_t body_size_of(const LoggedWrite& write) {
    std::uint64_t size = 12;
    for (const StoreRow& row : write.rows)
        size += 16 + row.kind.size() + row.key.size() + row.parent.size() + row.body.size();
    return size;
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

// The whole records at the start of `bytes`, and where they end.
std::vector<LoggedWrite> whole_records(std::string_view bytes, std::uint64_t& end) {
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
    end = bytes.size() - rest.size();
    return writes;
}

}  // namespace

std::optional<WriteLog> WriteLog::open(const std::string& path, bool& held, std::string& error) {
    held = false;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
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
    const auto found = static_cast<std::uint64_t>(status.st_size);
    WriteLog log(fd, nullptr, 0, 0);
    if (!log.map(whole_pages(std::max(kRoom, found)))) {
        error = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    whole_records(std::string_view(log.map_, found), log.size_);
    // What follows the whole records (a record a kill cut short) would pass for part of the next.
    std::memset(log.map_ + log.size_, 0, found - log.size_);
    return log;
}

bool WriteLog::map(std::uint64_t capacity) {
    // Reserved, a full disk fails here instead of as a fault on a store into the mapping.
    if (const int failed = ::posix_fallocate(fd_, 0, static_cast<off_t>(capacity)); failed != 0) {
        errno = failed;
        return false;
    }
    void* mapped = map_ ? ::mremap(map_, capacity_, capacity, MREMAP_MAYMOVE)
                        : ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
    if (mapped == MAP_FAILED) return false;
    map_ = static_cast<char*>(mapped);
    capacity_ = capacity;
    return true;
}

bool WriteLog::make_room(std::uint64_t bytes) {
    if (bytes <= capacity_ - size_) return true;
    return map(whole_pages(std::max(capacity_ * 2, size_ + bytes)));
}

WriteLog::WriteLog(WriteLog&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      map_(std::exchange(other.map_, nullptr)),
      capacity_(std::exchange(other.capacity_, 0)),
      size_(std::exchange(other.size_, 0)) {}

WriteLog& WriteLog::operator=(WriteLog&& other) noexcept {
    if (this != &other) {
        WriteLog gone(std::move(*this));
        fd_ = std::exchange(other.fd_, -1);
        map_ = std::exchange(other.map_, nullptr);
        capacity_ = std::exchange(other.capacity_, 0);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

WriteLog::~WriteLog() {
    if (map_) {
        ::munmap(map_, capacity_);
        // A clean close leaves the records alone, without the room after them.
        cut_file(fd_, size_);
    }
    if (fd_ >= 0) ::close(fd_);
}

std::vector<LoggedWrite> WriteLog::read() const {
    std::uint64_t end = 0;
    return whole_records(std::string_view(map_, size_), end);
}

bool WriteLog::append(const LoggedWrite& write) {
    const std::uint64_t body_size = body_size_of(write);
    if (body_size > UINT32_MAX || !make_room(kFrameHeader + body_size)) return false;
    char* const frame = map_ + size_;
    char* out = put_u64(frame + kFrameHeader, write.seq);
    out = put_u32(out, static_cast<std::uint32_t>(write.rows.size()));
    for (const StoreRow& row : write.rows) {
        out = put_text(out, row.kind);
        out = put_text(out, row.key);
        out = put_text(out, row.parent);
        out = put_text(out, row.body);
    }
    put_u32(frame + 4, crc_of(std::string_view(frame + kFrameHeader, body_size)));
    // The length last: a kill before it leaves zeros there, where reading stops.
    std::atomic_signal_fence(std::memory_order_release);
    put_u32(frame, static_cast<std::uint32_t>(body_size));
    size_ += kFrameHeader + body_size;
    return true;
}

bool WriteLog::clear() {
    std::memset(map_, 0, size_);
    size_ = 0;
    if (capacity_ > kRoom) {
        // Back to the first room; kept as it is when the mapping cannot shrink.
        void* mapped = ::mremap(map_, capacity_, kRoom, 0);
        if (mapped != MAP_FAILED) {
            capacity_ = kRoom;
            cut_file(fd_, kRoom);
        }
    }
    return true;
}

}  // namespace loopback
