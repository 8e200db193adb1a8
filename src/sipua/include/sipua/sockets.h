#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

#include "sipua/net_address.h"
#include "sipua/net_packet.h"
#include "sipua/worker_thread.h"

namespace sipua {

// A non-blocking UDP socket on the any-address; the handle is -1 when it could not be opened.
// One thread receives on it while others may send at the same time.
class udp_socket {
public:
    // Bound to an ephemeral port.
    explicit udp_socket(bool ipv6);
    virtual ~udp_socket();
    udp_socket(const udp_socket&) = delete;
    udp_socket& operator=(const udp_socket&) = delete;

    bool valid() const { return handle() != -1; }
    int handle() const { return handle_.load(std::memory_order_acquire); }
    uint16_t port() const { return port_.load(std::memory_order_acquire); }
    bool ipv6() const { return ipv6_; }

    // A zero-length datagram to the own port on the loopback address: a receiver that waits on
    // the socket returns.
    void wake();
    // Bytes sent; 0 for null data or a length of 0 or less (no system call); -1 on failure or for
    // a destination this socket cannot reach (an IPv6 socket takes IPv6 destinations only). A
    // failed send is tried once more when the socket becomes writable within `wait_us`.
    int send_to(const void* data, int length, const sock_address& to, int wait_us);
    // poll() for writing, up to `wait_us`.
    int wait_writable(int wait_us);
    // Replaces the socket: on a fresh ephemeral port, or on the same port (SO_REUSEADDR).
    bool reopen(bool new_port);

private:
    std::atomic<int> handle_{-1};
    std::atomic<uint16_t> port_{0};
    const bool ipv6_;
};

// The local port of a socket; 0 on failure.
uint16_t local_port(int handle, bool ipv6);

// A TCP client socket of one family (the SIP line's).
class tcp_socket {
public:
    explicit tcp_socket(bool ipv6) : ipv6_(ipv6) {}
    ~tcp_socket() { close(); }
    tcp_socket(const tcp_socket&) = delete;
    tcp_socket& operator=(const tcp_socket&) = delete;

    bool open() const { return handle_ != -1; }
    int handle() const { return handle_; }
    // Shuts both directions down and closes.
    void close();
    // Refused for a destination of the other family; closes an open socket first; a pending
    // connect waits up to 5 s (engine clock) for writability. `keep_going`, when given, is
    // looked at while waiting: its clearing ends the wait with false.
    bool connect(const sock_address& destination, const std::atomic<bool>* keep_going = nullptr);

private:
    int handle_ = -1;
    const bool ipv6_;
};

// Waits up to `ms` for the handle to become readable: >0 readable, 0 time-out, <0 error.
int wait_readable(int handle, int ms);

// A thread that receives the datagrams of a socket into a packet queue.
class udp_receiver {
public:
    // How long one wait for data lasts unless a datagram (the wake of `stop` among them) ends it.
    static constexpr int default_wait_ms = 260;

    udp_receiver(udp_socket& socket, packet_queue& queue, int wait_ms = default_wait_ms)
        : socket_(socket), queue_(queue), wait_ms_(wait_ms) {}
    ~udp_receiver() { stop(); }
    udp_receiver(const udp_receiver&) = delete;
    udp_receiver& operator=(const udp_receiver&) = delete;

    // Nothing for an invalid socket or a thread that cannot start (then nothing is ever received).
    void start();
    // Clears the running flag, wakes the socket and waits up to 9999 ms for the thread.
    void stop();
    bool running() const { return running_.load(std::memory_order_acquire); }
    // The waits for data begun so far: a datagram sent once the count moved ends that wait.
    uint64_t waits() const { return waits_.load(std::memory_order_acquire); }
    // Runs on the receiver's thread between its look at the running flag and each read: lets a
    // test hold the thread there while a stop comes. Set before `start`.
    void set_before_read(std::function<void()> hook) { before_read_ = std::move(hook); }

private:
    void loop();
    void wait();

    udp_socket& socket_;
    packet_queue& queue_;
    const int wait_ms_;
    std::atomic<bool> running_{false};
    std::atomic<uint64_t> waits_{0};
    std::function<void()> before_read_;
    worker_thread thread_;
};

}  // namespace sipua
