#include "parlo_net/net_connector.h"

#include <algorithm>

#include "parlo/handler/notify_handler.h"
#include "parlo_base/account_mgr.h"
#include "parlo_base/static_order.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_net/connection_services.h"
#include "parlo_net/long_connector.h"
#include "parlo_net/net_sender.h"

namespace parlo::network {

NetConnector netConnector PARLO_STATIC_OBJECT(netConnector);

namespace {

constexpr int longConnectionMode = 0;
constexpr int shortConnectionMode = 1;

std::chrono::steady_clock::duration now() {
    return winport::clock().steady_now().time_since_epoch();
}

const char* statusText(int status) {
    switch (status) {
        case NetConnector::CONNECTED:
            return "connection status is connected";
        case NetConnector::CONNECTING:
            return "connection status is connecting";
        default:
            return "connection status is disconnect";
    }
}

}  // namespace

NetConnector::NetConnector() : lastActivity_(now()) {}

void NetConnector::touch() {
    lastActivity_ = now();
}

winport::Clock::steady_time NetConnector::getLastActivity() const {
    return winport::Clock::steady_time(lastActivity_.load());
}

bool NetConnector::sendPack(const std::shared_ptr<SessionPack>& pack,
                            const std::vector<std::uint8_t>& packet) {
    touch();
    switch (static_cast<int>(pack->getConnectMode())) {
        case longConnectionMode:
            return longConnector.sendPack(pack, packet);
        case shortConnectionMode:
            PARLO_LOGE << "short connection mode not implemented";
            return false;
        default:
            PARLO_LOGE << "unknown connection mode.";
            return false;
    }
}

void NetConnector::onSendFailed(bool reconnect, int connectMode) {
    if (connectMode == longConnectionMode)
        longConnector.onSendFailed(reconnect);
    else
        PARLO_LOGE << "short connection mode not implemented";
}

void NetConnector::receivePacks(RawPackList& packs) {
    longConnector.readPacks(packs);
    if (!packs.empty()) touch();
}

void NetConnector::checkConnect() {
    checkConnectStatus();
    longConnector.checkReady();
}

void NetConnector::checkConnectStatus() {
    if (networkDevice.isNetworkAvailable()) return;
    PARLO_LOGI << "network not available!";
    setConnectorStatus(DISCONNECTED);
}

void NetConnector::close() {
    PARLO_FUNCTION_TRACER();
    longConnector.close();
}

void NetConnector::setConnectorStatus(int status) {
    if (status_.load() == status) return;
    // A drop's consequences come before its swap and its report, outside the order's lock (they
    // call other managers): the application told of the drop finds them done, and a change
    // swapped in after it (a reconnect's keep-alive) is not undone by them. Two callers that close
    // together may both take them; they come to the same.
    if (status == DISCONNECTED) {
        longConnector.stopKeepAlive();
        manager::accountMgr.setOnline(false);
        connectionServices().clearUserStatus();
    }
    // One exchange decides which caller announces the change, and its report is queued before
    // any later change's: pool workers would race each other's reports (a late "connected" after
    // "disconnected").
    {
        std::lock_guard order(reportOrder_);
        if (status_.exchange(status) == status) return;
        connectionServices().callbackByIM([status] {
            if (auto handler = connectionServices().notifyHandler())
                handler->OnNetworkStatusUpdate(static_cast<types::NetworkStatus>(status));
        });
    }
    PARLO_LOGI << statusText(status);
}

}  // namespace parlo::network
