#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "sipua/net_packet.h"
#include "sipua/sockets.h"
#include "sipua/worker_thread.h"

namespace sipua {

// The engine's one SIP socket: every received message goes into the engine's input queue.
class sip_socket_base {
public:
    virtual ~sip_socket_base() = default;
    // Bytes accepted; 0 or less: not sent.
    virtual int send(const char* text, int length, const sock_address& destination) = 0;
    virtual bool is_tcp() const = 0;
    // True once after each new TCP connection.
    virtual bool take_reconnected() = 0;
    // Checks the connection soon.
    virtual void probe() = 0;
};

// Datagrams to and from any address.
class sip_udp_socket final : public sip_socket_base {
public:
    sip_udp_socket(bool ipv6, packet_queue& input, int receive_wait_ms = udp_receiver::default_wait_ms);
    ~sip_udp_socket() override;

    int send(const char* text, int length, const sock_address& destination) override;
    bool is_tcp() const override { return false; }
    bool take_reconnected() override { return false; }
    void probe() override {}
    uint16_t port() const { return socket_.port(); }
    const udp_receiver& receiver() const { return receiver_; }

private:
    udp_socket socket_;
    udp_receiver receiver_;
};

// The TCP line's frame: a 32-bit big-endian length that counts the 5-byte header, a type byte
// (0 a SIP message, 1 a keep-alive) and, for type 0, at most 4000 bytes of text.
namespace tcp_frame {
constexpr int header_size = 5;
constexpr int max_text = 4000;
constexpr uint8_t type_message = 0;
constexpr uint8_t keep_alive[header_size] = {0, 0, 0, 5, 1};
}  // namespace tcp_frame

// The line's timing rules, in ms of the tick counter.
namespace tcp_line_timing {
constexpr uint32_t silence_close = 60000;       // nothing received: the line is closed
constexpr uint32_t keep_alive_receive = 30000;  // nothing received and ...
constexpr uint32_t keep_alive_send = 20000;     // ... nothing sent: a keep-alive goes out
constexpr uint32_t probe_grace = 2000;          // what a probe leaves of the silence limit
constexpr uint32_t probe_reconnect = 100000;    // a probe after this much silence reconnects
}  // namespace tcp_line_timing

// A framed TCP line to one server that reconnects by itself and keeps itself alive. Senders append
// whole frames to the pending buffer; the line thread sends its own buffer and swaps the two.
class sip_tcp_socket final : public sip_socket_base {
public:
    static constexpr size_t buffer_size = 8192;

    sip_tcp_socket(bool ipv6, packet_queue& input);
    ~sip_tcp_socket() override;

    int send(const char* text, int length, const sock_address& destination) override;
    bool is_tcp() const override { return true; }
    bool take_reconnected() override;
    void probe() override;

private:
    struct line_state;
    void line_loop();
    void take_pending(line_state& line);
    bool connect(line_state& line, uint32_t now);
    // Bytes read into `into`; 0 when nothing came within the line's wait; -1 when the line was
    // closed (an error, the peer's end, or silence beyond the limit).
    int receive(line_state& line, void* into, size_t wanted);
    // True when a complete header announces a body to read (of a message, or of another type to
    // be skipped).
    bool read_header(line_state& line);
    void read_text(line_state& line);
    void close_line(line_state& line);
    bool silent_too_long() const;

    packet_queue& input_;
    const bool ipv6_;
    std::atomic<bool> running_{true};
    std::atomic<bool> reconnected_{false};
    std::atomic<uint32_t> last_receive_;

    std::mutex lock_;  // guards the three below
    bool reconnect_requested_ = false;
    sock_address destination_;
    std::vector<uint8_t> pending_;

    worker_thread thread_;
};

// Which socket the engine has: none until the first need, then the kind the last registration
// chose (a send before any choice makes a UDP socket).
class sip_socket_holder {
public:
    sip_socket_holder(bool ipv6, packet_queue& input) : ipv6_(ipv6), input_(input) {}

    // Keeps the socket when it is of the asked kind, else replaces it.
    void select(bool use_tcp);
    // The socket, made as UDP when there is none.
    sip_socket_base& socket();
    // The socket or null.
    sip_socket_base* current() { return current_.get(); }
    void reset() { current_.reset(); }
    // The receiver's wait for data of the UDP sockets made from now on.
    void set_receive_wait(int ms) { receive_wait_ms_ = ms; }

private:
    const bool ipv6_;
    packet_queue& input_;
    int receive_wait_ms_ = udp_receiver::default_wait_ms;
    std::unique_ptr<sip_socket_base> current_;
};

}  // namespace sipua
