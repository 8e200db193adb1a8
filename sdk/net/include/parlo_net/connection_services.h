#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "parlo/types/presence.h"
#include "parlo_net/new_message_body.h"
#include "parlo_net/write_batch.h"

namespace parlo::handler {
class INotifyHandler;
}

namespace parlo::network {

// What the long connection asks of the layer above it: the task pool and the application's
// handler, the server's address, the traffic counters, the heartbeat and the domain managers
// that store and filter pushes and keep presence. The SDK installs its services here when it
// starts; without them nothing is delivered, stored or counted and no host is known.
class ConnectionServices {
public:
    using Task = std::function<void()>;
    using MessageList = std::list<std::shared_ptr<NewMessageBody>>;

    struct Host {
        std::string host;
        int port = 0;
    };

    virtual ~ConnectionServices() = default;

    // A call on the IM-callback thread, in queue order.
    virtual void callbackByIM(Task call) = 0;
    // Asked when a queued call runs, never earlier.
    virtual std::shared_ptr<handler::INotifyHandler> notifyHandler() = 0;

    virtual Host longAvailableHost() = 0;
    virtual void addLongRecv(std::uint32_t bytes) = 0;
    virtual void addLongSend(std::uint32_t bytes) = 0;
    // The traffic totals, logged without the interval check.
    virtual void outputTraffic() = 0;
    virtual void sendHeartbeat() = 0;

    // A write of the store that the receive thread holds while it completes a run of replies
    // and then commits. Null: each completion writes on its own.
    virtual std::unique_ptr<BatchWrite> openWriteBatch() = 0;
    virtual bool saveReceivedMessages(const MessageList& messages) = 0;
    // Takes the business notices it consumes out of `messages`.
    virtual void filterBizMessages(MessageList& messages) = 0;
    virtual std::uint32_t getUserStatus(std::uint32_t userId) = 0;
    virtual void setUserStatus(std::uint32_t userId, std::uint32_t presenceWord) = 0;
    virtual void setStatusByRecvMsg(std::uint32_t userId, types::DeviceType device,
                                    types::IMStatus status) = 0;
    virtual void checkExpiredStatus() = 0;
    virtual void clearUserStatus() = 0;
};

// Installs `services` (nullptr: none); the caller keeps ownership and uninstalls before it goes.
void setConnectionServices(ConnectionServices* services);
ConnectionServices& connectionServices();

}  // namespace parlo::network
