#include "parlo_core/rolling_file_appender.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "parlo_core/txt_formatter.h"

namespace parlo::log {
namespace {

constexpr unsigned char byteOrderMark[] = {0xEF, 0xBB, 0xBF};

// A short or failed write is not retried: the log never fails its caller.
void writeOnce(int fd, const void* data, std::size_t size) {
    [[maybe_unused]] const ssize_t written = ::write(fd, data, size);
}

void appendBigEndian16(std::string& out, std::size_t value) {
    out += static_cast<char>((value >> 8) & 0xFF);
    out += static_cast<char>(value & 0xFF);
}

// Length of the next piece of at most `limit` bytes that does not cut a UTF-8 sequence
// (a piece never starts with a continuation byte unless the text is not UTF-8 at all).
std::size_t pieceLength(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return text.size();
    std::size_t length = limit;
    while (length > limit - 3 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    return (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80 ? limit : length;
}

// One deflate state per thread, reset for each piece: the same bytes as zlib's compress(), without
// allocating and clearing a quarter of a megabyte of state for every line.
class Deflater {
public:
    Deflater() : ready_(deflateInit(&stream_, Z_DEFAULT_COMPRESSION) == Z_OK) {}
    ~Deflater() {
        if (ready_) deflateEnd(&stream_);
    }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    // `size` is the room in `out` on entry (at least compressBound of the piece), the packed size after.
    bool pack(std::string_view piece, unsigned char* out, uLongf& size) {
        if (!ready_ || deflateReset(&stream_) != Z_OK) return false;
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        stream_.avail_in = static_cast<uInt>(piece.size());
        stream_.next_out = out;
        stream_.avail_out = static_cast<uInt>(size);
        if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) return false;
        size = stream_.total_out;
        return true;
    }

private:
    z_stream stream_{};
    bool ready_;
};

void appendFrame(std::string_view piece, std::string& out) {
    thread_local Deflater deflater;
    std::vector<unsigned char> packed(compressBound(piece.size()));
    uLongf packedSize = packed.size();
    const bool compressed =
        deflater.pack(piece, packed.data(), packedSize) && packedSize <= RollingFileAppender::maxFrameLine;
    out += '\x01';
    out += '\x04';
    out += compressed ? '\x01' : '\x00';
    out += '\x00';
    appendBigEndian16(out, piece.size());
    if (compressed) {
        appendBigEndian16(out, packedSize);
        out.append(reinterpret_cast<const char*>(packed.data()), packedSize);
    } else {
        appendBigEndian16(out, piece.size());
        out.append(piece);
    }
}

}  // namespace

RollingFileAppender::RollingFileAppender(std::string path) : path_(std::move(path)) {}

RollingFileAppender::~RollingFileAppender() {
    if (fd_ >= 0) ::close(fd_);
}

void RollingFileAppender::open() {
    firstWrite_ = false;
    int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    // One writer per file: a second process that opens the same name drops its records
    // instead of interleaving frames.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
    // A new file starts with the byte-order mark; an existing one is continued after its end.
    if (::lseek(fd_, 0, SEEK_END) == 0) writeOnce(fd_, byteOrderMark, sizeof byteOrderMark);
}

void RollingFileAppender::appendFrames(const std::string& line, std::string& out) const {
    std::string_view rest = line;
    do {
        std::size_t length = pieceLength(rest, maxFrameLine);
        appendFrame(rest.substr(0, length), out);
        rest.remove_prefix(length);
    } while (!rest.empty());
}

void RollingFileAppender::write(const Record& record) {
    std::string frames;
    appendFrames(formatLine(record), frames);

    std::lock_guard lock(mutex_);
    if (firstWrite_) open();
    if (fd_ < 0) return;
    writeOnce(fd_, frames.data(), frames.size());
}

}  // namespace parlo::log
