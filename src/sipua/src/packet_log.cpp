#include "sipua/packet_log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <new>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "sipua/counted_string.h"

namespace sipua {
namespace {

constexpr size_t line_area = 4000;
constexpr const char* send_marker = "send:\r\n";
constexpr const char* recv_marker = "recv:\r\n";

bool write_all(int file, const char* bytes, size_t length) {
    while (length > 0) {
        const ssize_t written = ::write(file, bytes, length);
        if (written <= 0) return false;
        bytes += written;
        length -= size_t(written);
    }
    return true;
}

// The header lines that carry credentials: their values never reach the file.
bool is_credentials_line(const char* line, size_t length) {
    for (const char* name : {"Authorization:", "Proxy-Authorization:"}) {
        const size_t n = std::strlen(name);
        if (length >= n && strncasecmp(line, name, n) == 0) return true;
    }
    return false;
}

}  // namespace

void packet_log::open(const char* path) {
    std::lock_guard guard(lock_);
    if (file_ != -1 || !path || static_cast<unsigned char>(path[0]) <= 32) return;
    file_ = ::open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (file_ == -1) return;
    lseek(file_, 0, SEEK_END);
    timestamp();
    char text[64];
    const int length = bounded_format(text, sizeof text, "sip startup (%s).\r\n", version);
    write(text, size_t(length));
}

void packet_log::close() {
    std::lock_guard guard(lock_);
    if (file_ == -1) return;
    timestamp();
    write("sip quit\r\n", 10);
    write_out();
    ::close(file_);
    file_ = -1;
}

bool packet_log::enabled() const {
    std::lock_guard guard(lock_);
    return file_ != -1;
}

void packet_log::set_trim_size(uint64_t bytes) {
    std::lock_guard guard(lock_);
    trim_size_ = bytes;
}

void packet_log::timestamp() {
    const time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    char text[64];
    const int length =
        bounded_format(text, sizeof text, "\r\n%u-%02u-%02u %02u:%02u:%02u\r\n",
                       unsigned(local.tm_year + 1900), unsigned(local.tm_mon + 1), unsigned(local.tm_mday),
                       unsigned(local.tm_hour), unsigned(local.tm_min), unsigned(local.tm_sec));
    write(text, size_t(length));
}

void packet_log::log_message(bool sent, const char* bytes, size_t length) {
    std::lock_guard guard(lock_);
    if (file_ == -1) return;
    timestamp();
    write(sent ? send_marker : recv_marker, 7);
    const char* end = bytes + length;
    for (const char* at = bytes; at < end;) {
        const char* lf = std::find(at, end, '\n');
        const char* next = lf == end ? end : lf + 1;
        if (is_credentials_line(at, size_t(next - at))) {
            const char* colon = std::find(at, next, ':');
            write(at, size_t(colon - at));
            write(": Digest <redacted>\r\n", 21);
        } else {
            write(at, size_t(next - at));
        }
        at = next;
    }
}

void packet_log::line(const char* format, ...) {
    std::lock_guard guard(lock_);
    if (file_ == -1) return;
    char text[line_area];
    va_list arguments;
    va_start(arguments, format);
    const int length = vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (length > 0) write(text, std::min(size_t(length), sizeof text - 1));
}

void packet_log::write(const char* bytes, size_t length) {
    if (file_ == -1 || length == 0) return;
    if (buffered_ + length > buffer_size - 1) {
        write_out();
        write_all(file_, bytes, length);
        return;
    }
    std::memcpy(buffer_ + buffered_, bytes, length);
    buffered_ += length;
}

void packet_log::write_out() {
    if (buffered_ > 0) write_all(file_, buffer_, buffered_);
    buffered_ = 0;
}

void packet_log::flush_and_trim() {
    std::lock_guard guard(lock_);
    if (file_ == -1 || buffered_ == 0) return;
    write_out();
    trim();
    lseek(file_, 0, SEEK_END);
}

// Keeps the newest half of a file that reached the trim size, from its first message marker.
void packet_log::trim() {
    struct stat info {};
    if (fstat(file_, &info) != 0 || uint64_t(info.st_size) < trim_size_) return;
    // The second half runs to the end: with an odd size it is one byte longer than the first.
    const size_t half = size_t(info.st_size) / 2;
    const size_t tail = size_t(info.st_size) - half;
    std::unique_ptr<char[]> data(new (std::nothrow) char[tail]);
    if (!data) return;
    const ssize_t read_bytes = pread(file_, data.get(), tail, off_t(half));
    if (read_bytes <= 0) return;
    const char* end = data.get() + read_bytes;
    const char* first = nullptr;
    for (const char* marker : {recv_marker, send_marker}) {
        const char* found = std::search(static_cast<const char*>(data.get()), end, marker, marker + 7);
        if (found != end && (!first || found < first)) first = found;
    }
    if (!first) return;
    const size_t kept = size_t(end - first);
    if (pwrite(file_, first, kept, 0) == ssize_t(kept)) {
        if (ftruncate(file_, off_t(kept)) != 0) return;
    }
}

}  // namespace sipua
