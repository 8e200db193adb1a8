#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace parlo::network {

class SessionPack;

// The long connection as the send queue and the sender use it: its keep-connected flag, its
// processing thread and its writes. The connection installs itself here; until then packs are
// queued and nothing processes them.
class PackConnection {
public:
    virtual ~PackConnection() = default;

    virtual void setKeepConnected(bool keep) = 0;
    // Starts the processing thread unless it runs, for a pack that is a login (`login`) or not:
    // after a stop, only the next session starts it.
    virtual void startProcessing(bool login) = 0;
    // Asks the processing thread for a pass now; called with the send queue locked, so it must
    // not call back into the queue.
    virtual void wakeProcessing() = 0;
    // Whether the calling thread may write a pack itself now (the connection is up and its
    // processing runs): also the processing thread outside its pass, whose step may go on for a
    // while (the login's completion commits before it returns); a connection without such
    // writes says no, and its packs wait for a pass.
    virtual bool canWriteNow() const { return false; }
    // Writes the pack's packet, laid out by DEPack::EncodePack; false when the connection
    // refused it.
    virtual bool sendPack(const std::shared_ptr<SessionPack>& pack,
                          const std::vector<std::uint8_t>& packet) = 0;
    // A refused write of a pack with `connectMode`; `flag` tells who failed (1: the sender).
    virtual void onSendFailed(int flag, std::uint32_t connectMode) = 0;
    virtual void close() = 0;
};

// Installs `connection` (nullptr: none); the caller keeps ownership and uninstalls before it goes.
void setPackConnection(PackConnection* connection);
// The installed connection, or one that processes nothing and refuses every write.
PackConnection& packConnection();

}  // namespace parlo::network
