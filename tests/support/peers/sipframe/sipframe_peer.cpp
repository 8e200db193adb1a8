/*
 * Plays the server end of a framed TCP line on a loopback port, with an optional relay to and from
 * UDP. One thread, run(), does all the socket work: it polls the listener, the UDP socket, the
 * current line and a wake-up pipe. Public calls just change state under mutex_, and those that
 * need the thread at once write to the pipe. Received bytes gather in incoming_ until a frame is
 * whole, and bytes to send gather in outgoing_ until the socket takes them.
 */
#include "peers/sipframe_peer.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include "hang_guard.h"

namespace peers {
namespace {

constexpr size_t header_size = 5;
constexpr uint32_t longest_frame = 65535;

void set_non_blocking(int handle) {
    fcntl(handle, F_SETFL, fcntl(handle, F_GETFL, 0) | O_NONBLOCK);
}

sockaddr_storage loopback(bool ipv6, uint16_t port) {
    sockaddr_storage address{};
    if (ipv6) {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
        v6.sin6_family = AF_INET6;
        v6.sin6_addr = in6addr_loopback;
        v6.sin6_port = htons(port);
    } else {
        auto& v4 = reinterpret_cast<sockaddr_in&>(address);
        v4.sin_family = AF_INET;
        v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        v4.sin_port = htons(port);
    }
    return address;
}

socklen_t length_of(bool ipv6) {
    return ipv6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
}

// A socket bound to the loopback address on a free port; -1 on failure.
int bound_socket(bool ipv6, int type, uint16_t& port) {
    const int handle = socket(ipv6 ? AF_INET6 : AF_INET, type | SOCK_CLOEXEC, 0);
    if (handle == -1) return -1;
    sockaddr_storage address = loopback(ipv6, 0);
    socklen_t length = length_of(ipv6);
    // Binding to port 0 lets the system choose a free port, and getsockname then tells which. On
    // failure `port` is left as it was.
    if (bind(handle, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        getsockname(handle, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(handle);
        return -1;
    }
    port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                      : reinterpret_cast<sockaddr_in&>(address).sin_port);
    set_non_blocking(handle);
    return handle;
}

std::string frame(uint8_t type, const std::string& text) {
    // The length counts the header too: the text "abc" gives 8, sent as the bytes 0 0 0 8, then
    // the type and the text.
    const uint32_t length = uint32_t(text.size() + header_size);
    std::string bytes = {char(length >> 24), char(length >> 16), char(length >> 8), char(length), char(type)};
    return bytes + text;
}

}  // namespace

sipframe_peer::sipframe_peer(bool ipv6) : ipv6_(ipv6) {
    listener_ = bound_socket(ipv6, SOCK_STREAM, port_);
    udp_ = bound_socket(ipv6, SOCK_DGRAM, udp_port_);
    if (listener_ != -1 && listen(listener_, 4) != 0) {
        close(listener_);
        listener_ = -1;
    }
    if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
    // Started last, since run() reads the sockets and the pipe without a lock.
    thread_ = std::thread([this] { run(); });
}

sipframe_peer::~sipframe_peer() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    notify();
    // The thread uses these handles until it returns, so they are closed after the join.
    thread_.join();
    for (int handle : {listener_, udp_, line_, wake_[0], wake_[1]}) {
        if (handle != -1) close(handle);
    }
}

sockaddr_storage sipframe_peer::address() const {
    return loopback(ipv6_, port_);
}

std::vector<sip_frame> sipframe_peer::frames() const {
    std::lock_guard lock(mutex_);
    return frames_;
}

int sipframe_peer::connections() const {
    std::lock_guard lock(mutex_);
    return connections_;
}

bool sipframe_peer::connected() const {
    std::lock_guard lock(mutex_);
    return line_ != -1;
}

void sipframe_peer::send_frame(uint8_t type, const std::string& text) {
    send_raw(frame(type, text));
}

void sipframe_peer::send_keep_alive() {
    // The explicit size is needed because the bytes begin with zeros, which would otherwise end
    // the string at once.
    send_raw(std::string("\0\0\0\5\1", header_size));
}

void sipframe_peer::send_raw(const std::string& bytes) {
    {
        std::lock_guard lock(mutex_);
        // Bytes queued while no connection is open stay here until one is accepted.
        outgoing_ += bytes;
    }
    notify();
}

void sipframe_peer::close_line() {
    {
        std::lock_guard lock(mutex_);
        close_requested_ = true;
    }
    notify();
}

void sipframe_peer::relay_to(const sockaddr* to, socklen_t length) {
    std::lock_guard lock(mutex_);
    std::memcpy(&relay_target_, to, std::min<size_t>(length, sizeof relay_target_));
    relay_length_ = length;
    relaying_ = true;
}

bool sipframe_peer::wait_until(const std::function<bool()>& condition,
                               std::chrono::milliseconds limit) const {
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(limit);
    std::unique_lock lock(mutex_);
    for (;;) {
        // The condition usually calls frames() or connected(), which lock mutex_ themselves, so it
        // must run unlocked. A change that slips in before the wait below is still noticed,
        // because run() notifies again on each round, at most about 50 ms apart when idle.
        lock.unlock();
        if (condition()) return true;
        lock.lock();
        if (changed_.wait_until(lock, deadline) == std::cv_status::timeout) {
            lock.unlock();
            return condition();
        }
    }
}

void sipframe_peer::notify() {
    if (wake_[1] != -1) {
        const char byte = 1;
        // The pipe does not block: when it is full, a wake-up is already pending and this byte can
        // be lost.
        [[maybe_unused]] const ssize_t ignored = write(wake_[1], &byte, 1);
    }
}

void sipframe_peer::run() {
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;
            // The line is closed on this thread, so its handle cannot vanish or be reused while
            // poll or recv works on it.
            if (close_requested_) {
                close_requested_ = false;
                if (line_ != -1) {
                    close(line_);
                    line_ = -1;
                }
            }
        }
        changed_.notify_all();
        flush_outgoing();
        int line;
        {
            std::lock_guard lock(mutex_);
            line = line_;
        }
        pollfd entries[4] = {
            {wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}, {udp_, POLLIN, 0}, {line, POLLIN, 0}};
        // poll skips entries with a negative handle, so a listener or UDP socket that failed to
        // open does no harm here. The 50 ms limit also lets the loop see new state when there is
        // no wake-up pipe.
        if (poll(entries, line == -1 ? 3 : 4, 50) < 0) continue;
        if (entries[0].revents) {
            char drain[64];
            while (read(wake_[0], drain, sizeof drain) > 0) {
            }
        }
        if (entries[1].revents) accept_line();
        if (entries[2].revents) read_datagram();
        // accept_line may have replaced the line since the poll. read_line fetches the current
        // handle, and finding no data on the new one simply returns.
        if (line != -1 && entries[3].revents) read_line();
    }
}

void sipframe_peer::accept_line() {
    // On Linux an accepted socket does not inherit the listener's non-blocking mode, so it is
    // asked for here.
    const int accepted = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (accepted == -1) return;
    std::lock_guard lock(mutex_);
    if (line_ != -1) close(line_);
    line_ = accepted;
    ++connections_;
    // Half a frame from the old connection must not be joined to the first bytes of the new one.
    incoming_.clear();
}

void sipframe_peer::drop_line() {
    std::lock_guard lock(mutex_);
    if (line_ != -1) close(line_);
    line_ = -1;
    incoming_.clear();
}

void sipframe_peer::read_line() {
    int line;
    {
        std::lock_guard lock(mutex_);
        line = line_;
    }
    char buffer[8192];
    const ssize_t got = recv(line, buffer, sizeof buffer, 0);
    if (got == 0 || (got < 0 && errno != EAGAIN && errno != EINTR)) {
        drop_line();
        return;
    }
    if (got < 0) return;
    std::vector<std::string> relayed;
    sockaddr_storage target{};
    socklen_t target_length = 0;
    {
        std::lock_guard lock(mutex_);
        incoming_.append(buffer, size_t(got));
        // One read may hold several frames or part of one. With 12 bytes waiting and a length of
        // 8, one frame with 3 bytes of text is taken and 4 bytes stay for the next read.
        while (incoming_.size() >= header_size) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(incoming_.data());
            const uint32_t length =
                uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
            // Checked before the subtraction below, which would wrap round for a length under 5.
            // Frames already taken from the same read are kept.
            if (length < header_size || length > longest_frame) {
                close(line_);
                line_ = -1;
                incoming_.clear();
                break;
            }
            if (incoming_.size() < length) break;
            sip_frame received{connections_, bytes[4], incoming_.substr(header_size, length - header_size)};
            if (relaying_ && received.type == 0) relayed.push_back(received.text);
            frames_.push_back(std::move(received));
            incoming_.erase(0, length);
        }
        target = relay_target_;
        target_length = relay_length_;
    }
    // Sent after the lock is released, and from the peer's own UDP port, so that answers come back
    // to read_datagram.
    for (const std::string& text : relayed)
        sendto(udp_, text.data(), text.size(), 0, reinterpret_cast<const sockaddr*>(&target), target_length);
}

void sipframe_peer::read_datagram() {
    char buffer[65536];
    const ssize_t got = recv(udp_, buffer, sizeof buffer, 0);
    if (got <= 0) return;
    {
        std::lock_guard lock(mutex_);
        // The datagram has been read by now, so one that comes before relaying starts is dropped
        // and does not keep waking poll.
        if (!relaying_) return;
    }
    // send_raw locks mutex_ again, so the lock above must have ended.
    send_frame(0, std::string(buffer, size_t(got)));
}

void sipframe_peer::flush_outgoing() {
    std::lock_guard lock(mutex_);
    if (line_ == -1 || outgoing_.empty()) return;
    const ssize_t sent = send(line_, outgoing_.data(), outgoing_.size(), MSG_NOSIGNAL);
    // The socket may take just a part; the rest keeps its order and goes in a later round.
    if (sent > 0) outgoing_.erase(0, size_t(sent));
}

}  // namespace peers
