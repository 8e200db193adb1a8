/*
 * Sends a packet over a socket to an echo thread and back, then through a reader and a receiver
 * thread to the caller. The end of the connection travels the same way, each thread stopping the
 * hand-off after it.
 */
#include "hop_chain.h"

#include <cstdio>

namespace bench {

EchoServer::EchoServer(std::size_t packetBytes) : packetBytes_(packetBytes) {
    std::string error;
    const bool opened = listener_.open(
        0,
        [this](loopback::Socket socket) {
            echoes_.emplace_back([this, socket = std::move(socket)]() mutable {
                std::string buffer(packetBytes_, '\0');
                while (socket.read_exact(buffer.data(), buffer.size()) && socket.write_all(buffer)) {
                }
            });
        },
        error);
    if (!opened) std::fprintf(stderr, "echo listener: %s\n", error.c_str());
}

EchoServer::~EchoServer() {
    // The clients are gone by now, so every echo thread ends at its next read.
    listener_.close();
    for (auto& echo : echoes_) echo.join();
}

HopChain::HopChain(std::size_t packetBytes)
    : packet_(packetBytes, 'x'), echo_(packetBytes), client_(loopback::connect_local(echo_.port())) {
    reader_ = std::thread([this] {
        std::string buffer(packet_.size(), '\0');
        while (client_.read_exact(buffer.data(), buffer.size())) toReceiver_.give(buffer[0]);
        // Without this the receiver would stay in take() and its join would hang.
        toReceiver_.stop();
    });
    receiver_ = std::thread([this] {
        while (const std::optional<int> packet = toReceiver_.take()) toCaller_.give(*packet);
        toCaller_.stop();
    });
}

HopChain::~HopChain() {
    // Shutting the socket down ends the reader's blocking read, so it has to come before the
    // joins.
    client_.shutdown();
    reader_.join();
    receiver_.join();
}

bool HopChain::pass() {
    // False when the write fails, the chain has stopped or ten seconds pass.
    return client_.write_all(packet_) && toCaller_.take(std::chrono::seconds(10)).has_value();
}

}  // namespace bench
