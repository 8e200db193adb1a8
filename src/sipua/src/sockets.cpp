/*
 * Opens non-blocking UDP and TCP sockets and runs the thread that moves received datagrams into a
 * queue. A UDP socket publishes its handle and port through atomics, because reopen can replace
 * them while other threads send. The receiver loop reads until the socket has nothing left, waits
 * in bounded slices, and reopens the socket on a real error. Stopping relies on the socket's wake
 * to cut such a wait short.
 */
#include "sipua/sockets.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "sipua/debug_print.h"
#include "sipua/sip_clock.h"

namespace sipua {
namespace {

constexpr uint32_t connect_limit_ms = 5000;
constexpr int connect_slice_ms = 10;

bool set_non_blocking(int handle) {
    const int flags = fcntl(handle, F_GETFL, 0);
    return flags != -1 && fcntl(handle, F_SETFL, flags | O_NONBLOCK) == 0;
}

// A datagram socket bound to the any-address of its family on `port` (0: ephemeral); -1 on failure.
int bound_udp_socket(bool ipv6, uint16_t port) {
    const int handle = socket(ipv6 ? AF_INET6 : AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (handle == -1) return -1;
    // Only a fixed port needs address reuse, as when reopen binds again the port it has just
    // closed.
    if (port != 0) {
        const int on = 1;
        setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    const sock_address any = sock_address::any_address(ipv6, port);
    if (bind(handle, &any.any, any.length()) != 0 || !set_non_blocking(handle)) {
        ::close(handle);
        return -1;
    }
    return handle;
}

// An interrupted call is treated like an empty socket: the caller waits and tries again and does
// not reopen.
bool would_block(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

}  // namespace

// Asks the system which port the socket got, which is how an ephemeral bind (port 0) learns its
// number. Returns 0 on failure.
uint16_t local_port(int handle, bool ipv6) {
    sock_address address;
    socklen_t length = ipv6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    if (getsockname(handle, &address.any, &length) != 0) return 0;
    return address.port();
}

int wait_readable(int handle, int ms) {
    pollfd entry{handle, POLLIN, 0};
    const int result = poll(&entry, 1, ms);
    // A signal during the wait is reported as a timeout, so callers see a negative result only for
    // real errors.
    if (result < 0 && errno == EINTR) return 0;
    return result;
}

udp_socket::udp_socket(bool ipv6) : ipv6_(ipv6) {
    const int handle = bound_udp_socket(ipv6, 0);
    if (handle == -1) return;
    handle_.store(handle, std::memory_order_release);
    port_.store(local_port(handle, ipv6), std::memory_order_release);
}

udp_socket::~udp_socket() {
    const int handle = handle_.exchange(-1);
    if (handle != -1) ::close(handle);
}

// Sends an empty datagram to the socket's own port over loopback. That makes the socket readable,
// so a poll in wait_readable returns early.
void udp_socket::wake() {
    const int handle = this->handle();
    if (handle == -1) return;
    const sock_address self = sock_address::loopback(ipv6_, port());
    sendto(handle, "", 0, MSG_NOSIGNAL, &self.any, self.length());
}

int udp_socket::send_to(const void* data, int length, const sock_address& to, int wait_us) {
    if (!data || length <= 0) return 0;
    const bool reachable =
        ipv6_ ? to.family() == AF_INET6 : (to.family() == AF_INET || to.family() == AF_INET6);
    const int handle = this->handle();
    if (!reachable || handle == -1) return -1;
    ssize_t sent = sendto(handle, data, size_t(length), MSG_NOSIGNAL, &to.any, to.length());
    // One failed send is tried once more, provided the socket becomes writable within wait_us.
    if (sent < 0 && wait_writable(wait_us) > 0)
        sent = sendto(handle, data, size_t(length), MSG_NOSIGNAL, &to.any, to.length());
    return sent < 0 ? -1 : int(sent);
}

int udp_socket::wait_writable(int wait_us) {
    pollfd entry{handle(), POLLOUT, 0};
    // poll counts in milliseconds, so microseconds are rounded up: 1 gives 1, 1500 gives 2, and 0
    // returns at once.
    return poll(&entry, 1, (wait_us + 999) / 1000);
}

// The order of closing depends on the port. To keep the port, the old socket must close before the
// new one binds. For a new port the old one stays open until after the bind, so the system cannot
// hand the same number out again. Meanwhile the handle reads -1, and after a failure the port
// reads 0.
bool udp_socket::reopen(bool new_port) {
    const uint16_t keep = new_port ? 0 : port();
    const int old = handle_.exchange(-1);
    if (old != -1 && !new_port) ::close(old);
    const int fresh = bound_udp_socket(ipv6_, keep);
    if (old != -1 && new_port) ::close(old);
    if (fresh == -1) {
        port_.store(0, std::memory_order_release);
        return false;
    }
    handle_.store(fresh, std::memory_order_release);
    port_.store(local_port(fresh, ipv6_), std::memory_order_release);
    return true;
}

void tcp_socket::close() {
    if (handle_ == -1) return;
    shutdown(handle_, SHUT_RDWR);
    ::close(handle_);
    handle_ = -1;
}

// Starts a non-blocking connect and polls it in short slices, so that clearing keep_going ends the
// attempt within about one slice of 10 ms. Any earlier connection is closed first, and every
// failure after that leaves handle_ at -1.
bool tcp_socket::connect(const sock_address& destination, const std::atomic<bool>* keep_going) {
    if (destination.family() != (ipv6_ ? AF_INET6 : AF_INET)) return false;
    close();
    handle_ = socket(destination.family(), SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (handle_ == -1) return false;
    if (::connect(handle_, &destination.any, destination.length()) == 0) return true;
    if (errno == EINPROGRESS) {
        const uint32_t start = tick_count();
        while (ticks_since(tick_count(), start) < connect_limit_ms &&
               (!keep_going || keep_going->load(std::memory_order_acquire))) {
            pollfd entry{handle_, POLLOUT, 0};
            const int ready = poll(&entry, 1, connect_slice_ms);
            if (ready < 0 && errno != EINTR) break;
            if (ready > 0) {
                int error = 0;
                socklen_t length = sizeof error;
                // A refused connection also makes the socket writable; only SO_ERROR tells success
                // from failure.
                if (getsockopt(handle_, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0)
                    return true;
                break;
            }
        }
    }
    close();
    return false;
}

void udp_receiver::start() {
    if (!socket_.valid()) return;
    // Set before the thread starts, because loop exits as soon as it reads false.
    running_.store(true, std::memory_order_release);
    if (!thread_.start([this] { loop(); })) running_.store(false, std::memory_order_release);
}

void udp_receiver::stop() {
    if (!running_.exchange(false)) return;
    // The flag is already false here, so the loop ends once the wake gets it out of its wait.
    socket_.wake();
    thread_.stop();
}

void udp_receiver::loop() {
    net_packet* packet = nullptr;
    while (running_.load(std::memory_order_acquire)) {
        // One packet is kept across failed or empty reads and replaced only after it was queued.
        // If none can be had, the loop waits a slice and tries again.
        if (!packet && !(packet = net_packet::create())) {
            wait();
            continue;
        }
        if (before_read_) before_read_();
        socklen_t address_length = sizeof(sock_address);
        // MSG_TRUNC makes the call report the datagram's real length, so a datagram the buffer
        // cuts is recognised instead of being passed on shortened.
        const ssize_t received = recvfrom(socket_.handle(), packet->data, net_packet::capacity, MSG_TRUNC,
                                          &packet->source.any, &address_length);
        if (received > net_packet::capacity) {
            debug_print("udp_receiver: dropped a datagram of %zd bytes (the limit is %d)\n", received,
                        int(net_packet::capacity));
        } else if (received > 0) {
            if (address_length > sizeof(sock_address)) continue;
            packet->length = int32_t(received);
            queue_.push(packet);
            // The queue holds the packet now; clearing the pointer keeps the loop from reusing or
            // releasing it.
            packet = nullptr;
        } else if (received == 0) {
            // The wake of a stop may be read here rather than end a wait, when the stop came
            // after the flag was looked at: waiting now would wait out the whole slice.
            continue;
        } else if (would_block(errno)) {
            wait();
        } else if (!socket_.reopen(false)) {
            running_.store(false, std::memory_order_release);
        }
    }
    if (packet) packet->release();
}

void udp_receiver::wait() {
    waits_.fetch_add(1, std::memory_order_acq_rel);
    wait_readable(socket_.handle(), wait_ms_);
}

}  // namespace sipua
