#pragma once

#include <arpa/inet.h>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qelconf::test {

using bytes = std::vector<std::uint8_t>;

// AMF0 and chunks written here by hand, independent of the engine's own writer.
inline void amf_string(bytes& out, const std::string& text) {
    out.push_back(0x02);
    out.push_back(static_cast<std::uint8_t>(text.size() >> 8));
    out.push_back(static_cast<std::uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}
inline void amf_number(bytes& out, double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, 8);
    out.push_back(0x00);
    for (int shift = 56; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(bits >> shift));
}
inline void amf_null(bytes& out) {
    out.push_back(0x05);
}

// One message as chunks of 128 bytes on chunk stream `csid` (below 64).
inline bytes chunked(int csid, int type, std::uint32_t stream_id, std::uint32_t timestamp,
                     const bytes& payload) {
    bytes out = {static_cast<std::uint8_t>(csid),
                 static_cast<std::uint8_t>(timestamp >> 16),
                 static_cast<std::uint8_t>(timestamp >> 8),
                 static_cast<std::uint8_t>(timestamp),
                 static_cast<std::uint8_t>(payload.size() >> 16),
                 static_cast<std::uint8_t>(payload.size() >> 8),
                 static_cast<std::uint8_t>(payload.size()),
                 static_cast<std::uint8_t>(type),
                 static_cast<std::uint8_t>(stream_id),
                 static_cast<std::uint8_t>(stream_id >> 8),
                 0,
                 0};
    for (std::size_t at = 0; at < payload.size(); at += 128) {
        if (at > 0) out.push_back(static_cast<std::uint8_t>(0xC0 | csid));
        const std::size_t part = std::min<std::size_t>(128, payload.size() - at);
        out.insert(out.end(), payload.begin() + static_cast<std::ptrdiff_t>(at),
                   payload.begin() + static_cast<std::ptrdiff_t>(at + part));
    }
    return out;
}

// The answers a server gives a player up to "NetStream.Play.Start" (stream id 1).
inline bytes play_answers() {
    bytes connect, create, status, out;
    amf_string(connect, "_result");
    amf_number(connect, 1);
    amf_null(connect);
    amf_null(connect);
    amf_string(create, "_result");
    amf_number(create, 2);
    amf_null(create);
    amf_number(create, 1);
    amf_string(status, "onStatus");
    amf_number(status, 0);
    amf_null(status);
    status.insert(status.end(), {0x03, 0x00, 0x04, 'c', 'o', 'd', 'e'});
    amf_string(status, "NetStream.Play.Start");
    status.insert(status.end(), {0x00, 0x00, 0x09});
    for (const bytes* message : {&connect, &create}) {
        const bytes c = chunked(3, 20, 0, 0, *message);
        out.insert(out.end(), c.begin(), c.end());
    }
    const bytes s = chunked(5, 20, 1, 0, status);
    out.insert(out.end(), s.begin(), s.end());
    return out;
}

// A TCP socket bound to a free port of 127.0.0.1 (written to `port`).
inline int bound_socket(std::uint16_t* port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    *port = ntohs(address.sin_port);
    return fd;
}

// A port of 127.0.0.1 nobody listens on (taken and given back at once).
inline std::uint16_t closed_port() {
    std::uint16_t port = 0;
    close(bound_socket(&port));
    return port;
}

// A peer of the test's own: accepts one client on 127.0.0.1, answers its handshake, sends the
// scripted bytes and then closes (or keeps the line open while `hold`).
class scripted_rtmp_peer {
public:
    explicit scripted_rtmp_peer(bytes script, bool hold = false) : script_(std::move(script)), hold_(hold) {
        listener_ = bound_socket(&port_);
        listen(listener_, 1);
        thread_ = std::thread([this] { serve(); });
    }
    ~scripted_rtmp_peer() {
        shutdown(listener_, SHUT_RDWR);
        if (client_ >= 0) shutdown(client_, SHUT_RDWR);
        thread_.join();
        close(listener_);
        if (client_ >= 0) close(client_);
    }
    std::string url(const std::string& stream = "live") const {
        return "rtmp://127.0.0.1:" + std::to_string(port_) + "/app/" + stream;
    }
    // The client's handshake was taken and the script sent: the client waits for what follows.
    bool handshaken() const { return handshaken_; }
    // Ends the connection from this side (a client that waits on it is let go).
    void hang_up() {
        if (client_ >= 0) shutdown(client_, SHUT_RDWR);
    }

private:
    bool read_exactly(std::size_t count) {
        bytes buffer(count);
        std::size_t got = 0;
        while (got < count) {
            const ssize_t n = recv(client_, buffer.data() + got, count - got, 0);
            if (n <= 0) return false;
            got += static_cast<std::size_t>(n);
        }
        c1_ = buffer;
        return true;
    }
    void serve() {
        client_ = accept(listener_, nullptr, nullptr);
        if (client_ < 0 || !read_exactly(1537)) return;
        bytes hello(1 + 1536 * 2, 0);
        hello[0] = 3;
        std::memcpy(hello.data() + 1 + 1536, c1_.data() + 1, 1536);
        send(client_, hello.data(), hello.size(), MSG_NOSIGNAL);
        if (!read_exactly(1536)) return;
        send(client_, script_.data(), script_.size(), MSG_NOSIGNAL);
        handshaken_ = true;
        if (!hold_) shutdown(client_, SHUT_WR);
        // Drain what the client sends until it goes.
        char sink[4096];
        while (recv(client_, sink, sizeof sink, 0) > 0) {
        }
    }

    bytes script_;
    bool hold_;
    int listener_ = -1;
    std::atomic<int> client_{-1};
    std::atomic<bool> handshaken_{false};
    std::uint16_t port_ = 0;
    bytes c1_;
    std::thread thread_;
};

}  // namespace qelconf::test
