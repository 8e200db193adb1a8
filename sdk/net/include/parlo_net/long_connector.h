#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "parlo_net/net_connector.h"
#include "parlo_net/socket_client.h"

namespace parlo::network {

class SessionPack;

// Owns the socket client and decides when to connect: on demand, within three attempts per
// cycle with waits between them; sends a heartbeat after a quiet spell; writes packets and reads
// the received ones out of the socket client.
class LongConnector {
public:
    using Bytes = std::vector<std::uint8_t>;

    virtual ~LongConnector() = default;

    // Any thread: acknowledgements come from the receive thread, packs from their writers.
    // Writes the pack's packet, laid out by DEPack::EncodePack.
    bool sendPack(const std::shared_ptr<SessionPack>& pack, const Bytes& packet);
    void onSendFailed(bool reconnect);
    bool checkReady();
    bool checkReadyEx();
    bool checkKeepAlive();
    void scheduleKeepAlive();
    void stopKeepAlive();
    void close();
    // Waits for the socket's reader to end; see SocketClient::stopReader.
    void stopReader() { socket_.stopReader(); }
    void resetConnect();
    void setKeepConnected(bool keep) { keepConnected_ = keep; }
    bool isConnected() const { return socket_.isConnected(); }
    void readPacks(NetConnector::RawPackList& packs);

private:
    // Takes the next whole packet; `more` tells whether bytes stay buffered behind it.
    bool readPackBuffer(Bytes& packet, bool& more);
    bool onReadSocket(const Bytes& packet, const std::shared_ptr<NetConnector::RawPackBody>& body);
    std::chrono::milliseconds attemptWait() const;

    static constexpr int maxAttempts_ = 3;
    std::atomic<bool> keepConnected_{false};
    std::atomic<int> attemptsLeft_{maxAttempts_};
    std::atomic<int> sendFailures_{0};  // a request's thread may fail a write too
    int failedConnects_ = 0;
    std::atomic<std::chrono::steady_clock::duration> lastAttempt_{
        std::chrono::steady_clock::duration::zero()};
    std::atomic<std::chrono::steady_clock::duration> nextKeepAlive_{
        std::chrono::steady_clock::duration::zero()};  // zero: stopped
    SocketClient socket_;
};

extern LongConnector longConnector;

}  // namespace parlo::network
