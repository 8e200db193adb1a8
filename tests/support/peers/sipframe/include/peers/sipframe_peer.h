#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace peers {

// A frame as the peer read it from the line.
struct sip_frame {
    int connection;  // 1 for the first accepted connection, 2 for the next ...
    uint8_t type;    // 0 SIP message, 1 keep-alive
    std::string text;
};

// The server end of the SIP line's framing: a 32-bit big-endian length counting the 5-byte header,
// a type byte, then the text. One connection at a time (a new one replaces the old). Frames with a
// length field below 5 or above 65535 close the connection. Runs its own thread from construction
// to destruction.
class sipframe_peer {
public:
    explicit sipframe_peer(bool ipv6 = false);
    ~sipframe_peer();
    sipframe_peer(const sipframe_peer&) = delete;
    sipframe_peer& operator=(const sipframe_peer&) = delete;

    bool listening() const { return listener_ != -1; }
    uint16_t port() const { return port_; }
    // The peer's listening address (loopback of its family).
    sockaddr_storage address() const;

    std::vector<sip_frame> frames() const;
    int connections() const;
    bool connected() const;

    // Sends a frame of `type` with `text`; the bytes as given by send_raw (e.g. a bad header).
    void send_frame(uint8_t type, const std::string& text);
    void send_keep_alive();
    void send_raw(const std::string& bytes);
    // Closes the current connection.
    void close_line();

    // From now on the text of every type-0 frame goes as one UDP datagram to `to`, and every
    // datagram that reaches the peer's UDP port (udp_port()) comes back over the line as a type-0
    // frame.
    void relay_to(const sockaddr* to, socklen_t length);
    uint16_t udp_port() const { return udp_port_; }

    // Waits until `condition` holds (checked whenever the peer's state changes), up to `limit` but
    // never less than the tests' floor (hang_guard).
    bool wait_until(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) const;

private:
    void run();
    void accept_line();
    void read_line();
    void read_datagram();
    void drop_line();
    void flush_outgoing();
    void notify();

    const bool ipv6_;
    int listener_ = -1;
    int udp_ = -1;
    int wake_[2] = {-1, -1};
    uint16_t port_ = 0;
    uint16_t udp_port_ = 0;

    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    bool stop_ = false;
    int line_ = -1;
    int connections_ = 0;
    std::string incoming_;
    std::string outgoing_;
    bool close_requested_ = false;
    std::vector<sip_frame> frames_;
    bool relaying_ = false;
    sockaddr_storage relay_target_{};
    socklen_t relay_length_ = 0;

    std::thread thread_;
};

}  // namespace peers
