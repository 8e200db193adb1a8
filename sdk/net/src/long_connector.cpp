/*
 * Keeps one socket to the server open for NetConnector, which forwards sending, receiving and
 * closing here. While running, NetHandler's loop calls checkReady through NetConnector on its
 * passes; it reconnects within limited attempts and sends a heartbeat when one is due, before the
 * loop sends queued packs. Connecting and closing report through netConnector.setConnectorStatus,
 * which on a drop calls back into stopKeepAlive.
 */
#include "parlo_net/long_connector.h"

#include <proto/BaseDefine.pb.h>

#include "parlo_base/static_order.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_net/connection_services.h"
#include "parlo_net/engine_timings.h"
#include "parlo_net/kept_buffer.h"
#include "parlo_net/net_pack.h"
#include "parlo_net/net_sender.h"
#include "parlo_net/session_pack.h"
#include "parlo_net/session_pack_mgr.h"

namespace parlo::network {

LongConnector longConnector PARLO_STATIC_OBJECT(longConnector);

namespace {

// Must equal the mode net_connector.cpp routes to this object, or a reconnect would mark the wrong
// packs.
constexpr std::uint32_t longConnectionMode = 0;

std::chrono::steady_clock::duration now() {
    return winport::clock().steady_now().time_since_epoch();
}

}  // namespace

bool LongConnector::sendPack(const std::shared_ptr<SessionPack>& pack, const Bytes& packet) {
    if (socket_.send(packet.data(), static_cast<int>(packet.size()))) {
        scheduleKeepAlive();
        return true;
    }
    PARLO_LOGE << "socket send failed. cmdid: " << pack->cmdid << ", reqid: " << pack->getReqid();
    return false;
}

void LongConnector::onSendFailed(bool reconnect) {
    PARLO_LOGE << "LongConnector::onSendFailed  reconnect: " << (reconnect ? 1 : 0);
    close();
    // Counts failures with no packet received between them, as readPackBuffer sets the count to
    // zero; the third starts it over.
    if (++sendFailures_ == 3) {
        sendFailures_ = 0;
        PARLO_LOGE << "network not available. retry count is 3/3";
    }
    // With none left, the next checkReadyEx only refills the attempts and returns false; the call
    // after that connects without a wait.
    if (!reconnect) attemptsLeft_ = 0;
}

bool LongConnector::checkReady() {
    if (!keepConnected_ || !networkDevice.isNetworkAvailable()) return false;
    if (!checkReadyEx()) return false;
    checkKeepAlive();
    return true;
}

std::chrono::milliseconds LongConnector::attemptWait() const {
    const manager::EngineTimings timings = manager::engineTimings();
    switch (attemptsLeft_) {
        case 2:
            return timings.reconnectWaitTwoLeft;
        case 1:
            return timings.reconnectWaitOneLeft;
        default:
            return timings.reconnectWaitOther;
    }
}

bool LongConnector::checkReadyEx() {
    if (socket_.isConnected()) return true;
    if (attemptsLeft_ == 0) {
        PARLO_LOGW << "network not available. reconnected count is 0";
        attemptsLeft_ = maxAttempts_;
        return false;
    }
    // The first attempt of a full set does not wait. With a maximum of 3 it leaves 2, so the
    // second waits reconnectWaitTwoLeft and the third reconnectWaitOneLeft; the call after a
    // failed third only refills.
    if (attemptsLeft_ < maxAttempts_ && now() - lastAttempt_.load() < attemptWait()) return false;
    --attemptsLeft_;
    lastAttempt_ = now();
    netConnector.setConnectorStatus(NetConnector::CONNECTING);
    const ConnectionServices::Host server = connectionServices().longAvailableHost();
    if (socket_.connect(server.host.c_str(), server.port)) {
        PARLO_LOGI << "socket connect to server success";
        networkDevice.onConnected();
        failedConnects_ = 0;
        netConnector.setConnectorStatus(NetConnector::CONNECTED);
        scheduleKeepAlive();
        // Packs sent over the lost socket may never be answered, so they are marked unsent before
        // NetHandler's loop goes on to netSender.doSend in the same pass.
        manager::sessionPackMgr.markAllToNotSended(longConnectionMode);
        return true;
    }
    close();
    ++failedConnects_;
    PARLO_LOGW << "reconnection count is" << failedConnects_;
    netConnector.setConnectorStatus(NetConnector::DISCONNECTED);
    return false;
}

void LongConnector::resetConnect() {
    PARLO_FUNCTION_TRACER();
    attemptsLeft_ = maxAttempts_;
    lastAttempt_ = std::chrono::steady_clock::duration::zero();
}

// Each successful sendPack moves the deadline, so a heartbeat goes out only after a quiet
// keepAlive interval.
void LongConnector::scheduleKeepAlive() {
    nextKeepAlive_ = now() + manager::engineTimings().keepAlive;
}

void LongConnector::stopKeepAlive() {
    PARLO_LOGI << "stopKeepAlive";
    nextKeepAlive_ = std::chrono::steady_clock::duration::zero();
}

bool LongConnector::checkKeepAlive() {
    const auto due = nextKeepAlive_.load();
    // Zero means no heartbeat is planned; the time check alone would take it as long overdue.
    if (due == std::chrono::steady_clock::duration::zero() || now() < due) return false;
    connectionServices().sendHeartbeat();
    scheduleKeepAlive();
    return true;
}

void LongConnector::close() {
    PARLO_LOGI << "LongConnector::close";
    socket_.close();
    netConnector.setConnectorStatus(NetConnector::DISCONNECTED);
    networkDevice.onDisconnected();
    // setConnectorStatus returns early when the status is DISCONNECTED already and then stops
    // nothing, so the deadline is cleared here as well.
    stopKeepAlive();
}

void LongConnector::readPacks(NetConnector::RawPackList& packs) {
    thread_local Bytes packet;
    // A buffer emptied by its last packet is not looked at again: one lock of it less a packet.
    bool more = true;
    while (more && readPackBuffer(packet, more)) {
        auto body = std::make_shared<NetConnector::RawPackBody>();
        // A packet that cannot be decoded is dropped and ends this read; those decoded before it
        // stay in the list.
        if (!onReadSocket(packet, body)) break;
        packs.push_back(body);
        // The login reply changes the key: nothing after it is decoded before it was handled.
        if (body->cmd == proto::CID_Login) break;
    }
    trimKept(packet);
}

bool LongConnector::readPackBuffer(Bytes& packet, bool& more) {
    if (!socket_.isConnected()) return false;
    more = socket_.takePacket(packet);
    if (packet.empty()) return false;
    sendFailures_ = 0;
    return true;
}

bool LongConnector::onReadSocket(const Bytes& packet,
                                 const std::shared_ptr<NetConnector::RawPackBody>& body) {
    NetPack::Response response;
    if (!response.unserializeFromBuffer(packet)) {
        PARLO_LOGE << "unserializeFromBuffer failed. long connect read from socket buffer error. ";
        return false;
    }
    body->cmd = response.cmd;
    body->requestType = response.requestType;
    body->extendHeader = std::move(response.extendHeader);
    body->bodyBuffer = std::move(response.body);
    return true;
}

}  // namespace parlo::network
