/*
 * Carries one text request and one answer per connection over a Unix stream socket. A client
 * writes its request and closes its sending side, which tells the reader at the other end that the
 * request is complete, then reads until the service closes. On the service side, start binds the
 * socket and leaves one thread to accept clients in turn, and the callbacks run on that thread.
 * stop wakes and joins the thread before it closes the listener, and can be called again without
 * effect.
 */
#include "notice_control.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace devservice {
namespace {

// The longest request taken: a notice text of a few kilobytes at most.
constexpr std::size_t kMostRequestBytes = 64 * 1024;

bool address_of(const std::filesystem::path& socket, sockaddr_un& address, std::string& error) {
    address = {};
    address.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too, because one byte must remain for the terminating
    // zero: with the 108 bytes of Linux, 107 characters fit. The clearing above supplies that
    // zero.
    if (socket.native().size() >= sizeof address.sun_path) {
        error = "the control socket's path is too long: " + socket.native();
        return false;
    }
    std::memcpy(address.sun_path, socket.c_str(), socket.native().size());
    return true;
}

std::string read_all(int fd) {
    std::string bytes;
    char chunk[4096];
    // The limit is tested before each read, so a request can pass it by one chunk: at 65536 bytes
    // one more read is made, giving 69632 at most. That excess is what lets `parsed` tell an
    // oversized notice from one that just fits.
    for (ssize_t count; bytes.size() <= kMostRequestBytes && (count = read(fd, chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, static_cast<std::size_t>(count));
    return bytes;
}

bool write_all(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        // write may take only part of the bytes, so the loop goes on from where the last one
        // ended.
        const ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
        if (count <= 0) return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

// The space belongs to the word, so "holder 5" is no hold. The sender and the parser both use
// these constants and so cannot drift apart.
constexpr const char* kHold = "hold ";
constexpr const char* kRelease = "release ";
constexpr const char* kUpdate = "update";

// What a hold names: the command's number, or "update".
std::string hold_target(const ReplyHoldRequest& request) {
    return request.update ? std::string(kUpdate) : std::to_string(request.command);
}

// "hold <command>\n", "release <command>\n", or the same with "update"; nothing for another shape.
std::optional<ReplyHoldRequest> parsed_hold(const std::string& bytes) {
    ReplyHoldRequest request;
    request.hold = bytes.rfind(kHold, 0) == 0;
    if (!request.hold && bytes.rfind(kRelease, 0) != 0) return std::nullopt;
    const char* target = bytes.c_str() + std::strlen(request.hold ? kHold : kRelease);
    if (target == std::string(kUpdate) + "\n") {
        request.update = true;
        return request;
    }
    unsigned command = 0;
    char end = 0;
    // Both conversions must succeed, the second being the newline: "12\n" gives command 12, while
    // "12" lacks the end, "12x" ends in the wrong character and "70000\n" does not fit the 16-bit
    // command.
    if (std::sscanf(target, "%u%c", &command, &end) != 2 || end != '\n' || command > 0xffff)
        return std::nullopt;
    request.command = static_cast<std::uint16_t>(command);
    return request;
}

// "<type> <user>\n<text>"; nothing for another shape.
std::optional<NoticeRequest> parsed(const std::string& bytes) {
    // Only the first newline separates, so the text may hold more of them: "3 42\nHi\nthere"
    // becomes type 3, user 42 and the two-line text "Hi\nthere".
    const auto line_end = bytes.find('\n');
    NoticeRequest request;
    if (line_end == std::string::npos || bytes.size() > kMostRequestBytes ||
        std::sscanf(bytes.substr(0, line_end).c_str(), "%d %u", &request.type, &request.user) != 2)
        return std::nullopt;
    request.text = bytes.substr(line_end + 1);
    return request;
}

// The socket file's identity; nothing when no socket lies there.
std::optional<std::pair<dev_t, ino_t>> socket_file(const std::filesystem::path& socket) {
    struct stat status {};
    // lstat does not follow a symbolic link, so a link at this path counts as no socket even when
    // it points to one.
    if (lstat(socket.c_str(), &status) != 0 || !S_ISSOCK(status.st_mode)) return std::nullopt;
    return std::pair(status.st_dev, status.st_ino);
}

}  // namespace

bool answers(const std::filesystem::path& socket) {
    sockaddr_un address;
    std::string ignored;
    if (!address_of(socket, address, ignored)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // The kernel completes the connection once it is queued on the listener, before any accept, so
    // a service busy with another client still counts. That service then reads an empty request
    // and answers it with a refusal.
    const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return connected;
}

bool NoticeControl::start(const std::filesystem::path& socket,
                          std::function<std::size_t(const NoticeRequest&)> deliver,
                          std::function<bool(const ReplyHoldRequest&)> hold, std::string& error) {
    sockaddr_un address;
    if (!address_of(socket, address, error)) return false;
    // This has to come before the removal below, which would otherwise take the path away from a
    // running service.
    if (answers(socket)) {
        error = "another service answers on " + socket.native() + ": one service per data folder";
        return false;
    }
    // Left by a service that ended without removing it (killed): nobody listens on it.
    std::error_code ignored;
    // Only a socket is removed. An ordinary file at the path is left alone and makes bind fail
    // with the address in use.
    if (socket_file(socket)) std::filesystem::remove(socket, ignored);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 4) != 0) {
        error = "the control socket " + socket.native() + " cannot listen: " + std::strerror(errno);
        stop();
        return false;
    }
    // Device and inode tell this socket file from a later one at the same path; stop compares them
    // before it removes anything.
    const auto bound = socket_file(socket);
    if (!bound) {
        error = "the control socket " + socket.native() + " went as it was made";
        stop();
        return false;
    }
    path_ = socket;
    bound_ = *bound;
    deliver_ = std::move(deliver);
    hold_ = std::move(hold);
    // The thread comes last: it reads the listener and both callbacks without a lock, so they must
    // be set before it runs.
    thread_ = std::thread(&NoticeControl::serve, this);
    return true;
}

void NoticeControl::stop() {
    // Shutting the listener down makes the blocked accept4 fail, which ends serve; a client being
    // served is finished first. The close waits for the join, since a descriptor closed earlier
    // could be reused under the same number while the thread still accepts on it.
    if (listener_ >= 0) shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
    listener_ = -1;
    // Only the socket this control made: another service may have taken the path since.
    std::error_code ignored;
    if (!path_.empty() && socket_file(path_) == bound_) std::filesystem::remove(path_, ignored);
    path_.clear();
    bound_.reset();
}

void NoticeControl::serve() {
    for (;;) {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        write_all(client, answer(read_all(client)));
        close(client);
    }
}

std::string NoticeControl::answer(const std::string& request) {
    // Holds are tried first. A request that is no valid hold, such as "hold x\n", goes on to the
    // notice parser, which wants a number in front and refuses it. "hold 12\n" gives "held 12",
    // and a notice that `deliver_` reports as 2 gives "pushed 2".
    if (const auto hold = parsed_hold(request)) {
        if (!hold_(*hold)) return "refused\n";
        return (hold->hold ? "held " : "released ") + hold_target(*hold) + "\n";
    }
    if (const auto notice = parsed(request)) return "pushed " + std::to_string(deliver_(*notice)) + "\n";
    return "refused\n";
}

namespace {

// Writes `request` to the program listening on `socket` and reads its answer; true when the
// answer begins with `expected`.
bool exchange(const std::filesystem::path& socket, const std::string& request, const char* expected,
              std::string& answer) {
    sockaddr_un address;
    if (!address_of(socket, address, answer)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        answer = "no running service answers on " + socket.native();
        if (fd >= 0) close(fd);
        return false;
    }
    const bool sent = write_all(fd, request);
    // The service reads until the end of the stream, so without this half-close it would wait for
    // more of the request while this side waits for the answer.
    shutdown(fd, SHUT_WR);
    answer = sent ? read_all(fd) : std::string("the request could not be sent");
    close(fd);
    // A refusal arrives as an ordinary answer: the result is false and `answer` holds the
    // service's own text.
    return sent && answer.rfind(expected, 0) == 0;
}

}  // namespace

bool send_notice(const std::filesystem::path& socket, const NoticeRequest& request, std::string& answer) {
    return exchange(socket,
                    std::to_string(request.type) + " " + std::to_string(request.user) + "\n" + request.text,
                    "pushed ", answer);
}

bool send_reply_hold(const std::filesystem::path& socket, const ReplyHoldRequest& request,
                     std::string& answer) {
    return exchange(socket, (request.hold ? kHold : kRelease) + hold_target(request) + "\n",
                    request.hold ? "held " : "released ", answer);
}

}  // namespace devservice
