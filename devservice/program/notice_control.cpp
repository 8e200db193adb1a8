#include "notice_control.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace devservice {
namespace {

// The longest request taken: a notice text of a few kilobytes at most.
constexpr std::size_t kMostRequestBytes = 64 * 1024;

bool address_of(const std::filesystem::path& socket, sockaddr_un& address, std::string& error) {
    address = {};
    address.sun_family = AF_UNIX;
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
    for (ssize_t count; bytes.size() <= kMostRequestBytes && (count = read(fd, chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, static_cast<std::size_t>(count));
    return bytes;
}

bool write_all(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
        if (count <= 0) return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

// "<type> <user>\n<text>"; nothing for another shape.
std::optional<NoticeRequest> parsed(const std::string& bytes) {
    const auto line_end = bytes.find('\n');
    NoticeRequest request;
    if (line_end == std::string::npos || bytes.size() > kMostRequestBytes ||
        std::sscanf(bytes.substr(0, line_end).c_str(), "%d %u", &request.type, &request.user) != 2)
        return std::nullopt;
    request.text = bytes.substr(line_end + 1);
    return request;
}

}  // namespace

bool NoticeControl::start(const std::filesystem::path& socket,
                          std::function<std::size_t(const NoticeRequest&)> deliver, std::string& error) {
    sockaddr_un address;
    if (!address_of(socket, address, error)) return false;
    std::filesystem::remove(socket);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 4) != 0) {
        error = "the control socket " + socket.native() + " cannot listen: " + std::strerror(errno);
        stop();
        return false;
    }
    path_ = socket;
    deliver_ = std::move(deliver);
    thread_ = std::thread(&NoticeControl::serve, this);
    return true;
}

void NoticeControl::stop() {
    if (listener_ >= 0) shutdown(listener_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) close(listener_);
    listener_ = -1;
    if (!path_.empty()) std::filesystem::remove(path_);
    path_.clear();
}

void NoticeControl::serve() {
    for (;;) {
        const int client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) return;
        const auto request = parsed(read_all(client));
        write_all(client, request ? "pushed " + std::to_string(deliver_(*request)) + "\n" : "refused\n");
        close(client);
    }
}

bool send_notice(const std::filesystem::path& socket, const NoticeRequest& request, std::string& answer) {
    sockaddr_un address;
    if (!address_of(socket, address, answer)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        answer = "no running service answers on " + socket.native();
        if (fd >= 0) close(fd);
        return false;
    }
    const bool sent = write_all(
        fd, std::to_string(request.type) + " " + std::to_string(request.user) + "\n" + request.text);
    shutdown(fd, SHUT_WR);
    answer = sent ? read_all(fd) : std::string("the request could not be sent");
    close(fd);
    return sent && answer.rfind("pushed ", 0) == 0;
}

}  // namespace devservice
