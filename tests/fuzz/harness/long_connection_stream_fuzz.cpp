// A libFuzzer target over the long connection's socket reader: the input is the byte stream the
// server sends, written over a loopback TCP connection to the SDK's own socket client, whose
// reader thread cuts it into packets. The harness knows from the framing rule (a 4-byte
// big-endian total length of 8 bytes to 4 MiB) which packets the stream holds and whether a bad
// length ends it; it takes every packet it expects, traps on one that differs, and on a bad
// length waits for the client to close. Each packet taken is then read as the connection reads
// it (`NetPack::Response`), under the session key.

#include <arpa/inet.h>
#include <cstddef>
#include <cstdint>
#include <netinet/in.h>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "parlo_base/account_mgr.h"
#include "parlo_net/net_pack.h"
#include "parlo_net/socket_client.h"

namespace {

using Bytes = std::vector<uint8_t>;
using parlo::network::SocketClient;

// What the framing rule makes of a stream: its whole packets, and whether a length outside the
// rule's bounds ends the connection.
struct Framed {
    std::vector<Bytes> packets;
    bool refused = false;
};

Framed frame(const uint8_t* data, size_t size) {
    Framed framed;
    size_t at = 0;
    while (size - at >= SocketClient::headerLength) {
        const uint32_t length = uint32_t(data[at]) << 24 | uint32_t(data[at + 1]) << 16 |
                                uint32_t(data[at + 2]) << 8 | data[at + 3];
        if (length < SocketClient::headerLength || length > SocketClient::maxPacketLength) {
            framed.refused = true;
            break;
        }
        if (size - at < length) break;
        framed.packets.emplace_back(data + at, data + at + length);
        at += length;
    }
    return framed;
}

class Listener {
public:
    Listener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::listen(fd_, 4) != 0 || ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            __builtin_trap();
        port_ = ntohs(address.sin_port);
    }
    int port() const { return port_; }
    int accept() const { return ::accept(fd_, nullptr, nullptr); }

private:
    int fd_ = -1;
    int port_ = 0;
};

const std::string session_key = "0123456789abcdef";

void write_all(int fd, const uint8_t* data, size_t size) {
    while (size != 0) {
        const ssize_t written = ::send(fd, data, size, MSG_NOSIGNAL);
        if (written <= 0) return;  // the client closed on a bad length
        data += written;
        size -= size_t(written);
    }
}

// The next packet the client cuts, or nothing once it closed.
std::optional<Bytes> next_packet(SocketClient& client) {
    Bytes packet;
    for (;;) {
        client.takePacket(packet);
        if (!packet.empty()) return packet;
        if (!client.isConnected()) return std::nullopt;
        std::this_thread::yield();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    parlo::manager::accountMgr.setSessionKey(session_key);
    parlo::manager::accountMgr.setEncryptType(2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Listener listener;
    const Framed expected = frame(data, size);
    SocketClient client;
    if (!client.connect("127.0.0.1", listener.port())) __builtin_trap();
    const int server = listener.accept();
    if (server < 0) __builtin_trap();
    write_all(server, data, size);
    for (const Bytes& wanted : expected.packets) {
        const std::optional<Bytes> packet = next_packet(client);
        if (!packet || *packet != wanted) __builtin_trap();
        parlo::network::NetPack::Response response;
        response.unserializeFromBuffer(*packet);
    }
    if (expected.refused && next_packet(client)) __builtin_trap();
    ::close(server);
    return 0;
}
