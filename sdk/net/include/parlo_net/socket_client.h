#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "parlo_net/tcp_socket.h"
#include "winport/clock.h"

namespace parlo::network {

// The long connection's socket: one reader thread pulls what arrives into the receive buffer,
// which is cut into whole packets by their 4-byte big-endian length prefix; whole packets are
// written one at a time. A packet announcing more than 4 MiB or less than its 8-byte header,
// or one that stays incomplete too long, closes the connection.
class SocketClient {
public:
    using Bytes = std::vector<std::uint8_t>;

    static constexpr std::uint32_t maxPacketLength = 4 * 1024 * 1024;
    static constexpr std::uint32_t headerLength = 8;

    SocketClient();
    virtual ~SocketClient();
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    bool connect(const char* host, int port);
    // Any thread: marks the connection closed and shuts the socket down, which ends the reader;
    // the descriptor is closed once that reader has ended, so it is never reused under it.
    void close();
    // Not from the reader: ends the connection and waits until its reader has ended. Untraced and
    // unannounced: it also runs at unload, when the log and the SDK's services may be gone.
    void stopReader();
    // Writes one whole packet; writers never interleave.
    bool send(const std::uint8_t* data, int length);
    bool isConnected() const { return connected_; }
    // One whole packet, or an empty vector when none is complete. True when bytes stay buffered
    // behind the packet taken: otherwise a look for the next would find none until the reader
    // appends more, which then collects again itself.
    bool takePacket(Bytes& packet);

private:
    enum class Verdict { incomplete, complete, oversized, undersized, stale };
    // What the buffer holds at its front, under the buffer's lock; `length` the packet's.
    Verdict judgeFrontLocked(std::uint32_t& length);
    void appendData(const std::uint8_t* data, std::uint32_t length);
    bool doReceive();
    void readProcess();
    void joinReader();
    void clearBuffer();

    TCPSocket socket_;
    std::thread reader_;
    std::mutex socketMutex_;  // the descriptor's life and every write
    std::atomic<bool> connected_{false};
    std::atomic<bool> readerRunning_{false};

    std::mutex bufferMutex_;  // the fields below
    Bytes receiveBuffer_;
    std::uint32_t buffered_ = 0;
    // Steady-clock time of the first byte of the packet at the front of the buffer, and of the
    // last append: an incomplete packet is timed from its own start, on this connection only.
    winport::Clock::steady_time partialStart_{};
    winport::Clock::steady_time lastAppend_{};

    Bytes readChunk_;  // reader thread only
};

}  // namespace parlo::network
