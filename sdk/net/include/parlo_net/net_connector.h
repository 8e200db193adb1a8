#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <proto/BaseDefine.pb.h>
#include <vector>

#include "winport/clock.h"

namespace parlo::network {

class SessionPack;

// The long connection as the rest of the SDK sees it: the status the application is told of,
// sends and send failures by connection mode, and the last activity that paces the processing.
class NetConnector {
public:
    enum Status : int { CONNECTED = 0, CONNECTING = 1, DISCONNECTED = 2 };

    // One received packet, decoded, on its way to the receiver.
    struct RawPackBody {
        int cmd = 0;
        int requestType = 0;
        // In place: a block of its own per packet cost an allocation and a free on the reader.
        std::optional<proto::ExtHeader> extendHeader;           // absent when the packet has none
        std::shared_ptr<std::vector<std::uint8_t>> bodyBuffer;  // decrypted; may be null
        // The queued pack a reply answers, looked up once by the collector that cut the packet;
        // the receive thread takes it out as it handles the reply.
        std::shared_ptr<SessionPack> answers;
    };
    using RawPackList = std::list<std::shared_ptr<RawPackBody>>;

    NetConnector();
    virtual ~NetConnector() = default;

    // Writes the pack's packet (DEPack::EncodePack) by its connection mode.
    bool sendPack(const std::shared_ptr<SessionPack>& pack, const std::vector<std::uint8_t>& packet);
    void onSendFailed(bool reconnect, int connectMode);
    void receivePacks(RawPackList& packs);
    void checkConnect();
    void checkConnectStatus();
    void close();
    // Each change is announced once, even when two threads close together, on the IM-callback
    // thread in the order the changes happened: the application's last report is the status.
    void setConnectorStatus(int status);
    int getConnectorStatus() const { return status_; }
    winport::Clock::steady_time getLastActivity() const;

private:
    void touch();

    std::atomic<std::chrono::steady_clock::duration> lastActivity_;
    std::atomic<int> status_{DISCONNECTED};
    // Held from the swap to its report's place in the callback queue (nothing else: no call into
    // another manager), so two changes racing each other are queued in the order they were made.
    std::mutex reportOrder_;
};

extern NetConnector netConnector;

}  // namespace parlo::network
