#pragma once

#include <cstddef>
#include <cstdint>
#include <peers/loopback/tcp.h>
#include <string>
#include <thread>
#include <vector>

#include "hand_off.h"

namespace bench {

// A TCP echo of fixed-size packets on 127.0.0.1, a thread per connection.
class EchoServer {
public:
    explicit EchoServer(std::size_t packetBytes);
    ~EchoServer();
    EchoServer(const EchoServer&) = delete;
    EchoServer& operator=(const EchoServer&) = delete;

    bool ok() const { return listener_.is_open(); }
    std::uint16_t port() const { return listener_.port(); }

private:
    std::size_t packetBytes_;
    loopback::Listener listener_;
    std::vector<std::thread> echoes_;
};

// The floor of a round trip through the long connection's thread layout, its hops and nothing
// else: the caller writes a packet to the socket, the peer echoes it, a reader thread reads it and
// hands it to a receive thread, which hands it to the caller. Four hops, no decoding.
class HopChain {
public:
    explicit HopChain(std::size_t packetBytes);
    ~HopChain();
    HopChain(const HopChain&) = delete;
    HopChain& operator=(const HopChain&) = delete;

    bool ok() const { return echo_.ok() && client_.valid(); }
    // One packet around the chain; false when a hop failed.
    bool pass();

private:
    std::string packet_;
    EchoServer echo_;
    loopback::Socket client_;
    HandOff toReceiver_;
    HandOff toCaller_;
    std::thread reader_;
    std::thread receiver_;
};

}  // namespace bench
