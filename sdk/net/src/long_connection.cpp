/*
 * Connects the packet layer to the long connection: an adapter with no state of its own passes
 * each PackConnection call to longConnector, netHandler or netConnector. It takes effect once
 * installLongConnection registers it.
 */
#include "parlo_net/long_connection.h"

#include "parlo_net/long_connector.h"
#include "parlo_net/net_connector.h"
#include "parlo_net/net_handler.h"
#include "parlo_net/pack_connection.h"

namespace parlo::network {
namespace {

class LongConnectionPacks final : public PackConnection {
public:
    // Clears the registered pointer when the static object below ends, so later lookups don't
    // reach a destroyed adapter.
    ~LongConnectionPacks() override { uninstallLongConnection(); }
    void setKeepConnected(bool keep) override { longConnector.setKeepConnected(keep); }
    void startProcessing(bool login) override { netHandler.startProcess(login); }
    void wakeProcessing() override { netHandler.notify(); }
    // Both must hold: the handler active and the connection up.
    bool canWriteNow() const override { return netHandler.isActive() && longConnector.isConnected(); }
    bool sendPack(const std::shared_ptr<SessionPack>& pack,
                  const std::vector<std::uint8_t>& packet) override {
        return netConnector.sendPack(pack, packet);
    }
    void onSendFailed(int flag, std::uint32_t connectMode) override {
        netConnector.onSendFailed(flag != 0, static_cast<int>(connectMode));
    }
    void close() override { netConnector.close(); }
};

LongConnectionPacks longConnectionPacks;

}  // namespace

void installLongConnection() {
    setPackConnection(&longConnectionPacks);
}

void uninstallLongConnection() {
    setPackConnection(nullptr);
}

}  // namespace parlo::network
