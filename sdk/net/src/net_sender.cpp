#include "parlo_net/net_sender.h"

#include <proto/BaseDefine.pb.h>
#include <thread>

#include "parlo_base/account_mgr.h"
#include "parlo_base/static_order.h"
#include "parlo_core/log.h"
#include "parlo_net/de_pack.h"
#include "parlo_net/kept_buffer.h"
#include "parlo_net/pack_connection.h"
#include "parlo_net/request_registry.h"
#include "parlo_net/session_pack_mgr.h"

namespace parlo::network {

NetworkDevice networkDevice PARLO_STATIC_OBJECT(networkDevice);
NetSender netSender PARLO_STATIC_OBJECT(netSender);

namespace {

constexpr int sendFailedBySender = 1;

// Marks the calling thread as the write-order lock's holder while it lives.
class OrderHolder {
public:
    explicit OrderHolder(std::atomic<std::thread::id>& holder) : holder_(holder) {
        holder_ = std::this_thread::get_id();
    }
    ~OrderHolder() { holder_ = std::thread::id(); }
    OrderHolder(const OrderHolder&) = delete;
    OrderHolder& operator=(const OrderHolder&) = delete;

private:
    std::atomic<std::thread::id>& holder_;
};

// The packet being written, laid out in the writing thread's own room: a request's own write or
// a pass's writes, never nested on one thread (a pack queued under the order lock by its holder
// is left to the pass).
DEPack::Bytes& packetRoom() {
    thread_local DEPack::Bytes room;
    return room;
}

bool isCancelledRequest(std::uint32_t reqid) {
    RequestRegistry* registry = requestRegistry();
    return registry && registry->isRequestCancelled(reqid);
}

}  // namespace

void NetSender::prepareSend(const PackPtr& pack) {
    if (pack->getReqid() == 0) pack->createReqid();
    PARLO_LOGI << "cmd=" << pack->getCmdName() << ", reqid=" << pack->getReqid();
    PackConnection& connection = packConnection();
    connection.setKeepConnected(true);
    connection.startProcessing(pack->cmdid == proto::CID_Login);
}

void NetSender::sendPack(const PackPtr& pack) {
    if (!pack) {
        PARLO_LOGE << "sessionPack == nullptr";
        return;
    }
    prepareSend(pack);
    if (pack->cmdid == proto::CID_Login)
        manager::sessionPackMgr.putHead(pack);
    else if (!writeNow(pack))
        manager::sessionPackMgr.pushBack(pack);
}

bool NetSender::sendSolePack(const PackPtr& pack, std::uint32_t& heldReqid,
                             const std::function<void()>& beforeQueued) {
    if (!pack) {
        PARLO_LOGE << "sessionPack == nullptr";
        return false;
    }
    prepareSend(pack);
    return manager::sessionPackMgr.putHeadUnlessHeld(pack, heldReqid, beforeQueued);
}

bool NetSender::writeNow(const PackPtr& pack) {
    // A cancelled request and a pack without attempts left take the pass's way to their end.
    if (!packConnection().canWriteNow() || !networkDevice.isNetworkAvailable() ||
        !manager::accountMgr.isOnline() || pack->getRetryCount() <= 0 || isCancelledRequest(pack->getReqid()))
        return false;
    // A hook or a completion that queues a pack under the order lock queues it for the pass.
    if (orderHolder_.load() == std::this_thread::get_id()) return false;
    // A pass that is writing holds the order; its next pass takes this pack.
    std::unique_lock order(writeOrder_, std::try_to_lock);
    if (!order) return false;
    const OrderHolder holder(orderHolder_);
    if (!manager::sessionPackMgr.pushBackClaimed(pack)) return true;
    // The hook runs after queueing, as in a pass; a refusal or an encoding failure is ended by
    // the pass, never inside the request's own send.
    DEPack::Bytes& packet = packetRoom();
    if (!pack->beforeSendHere() || !DEPack::EncodePack(pack, packet)) {
        handBack(pack);
        return true;
    }
    pack->takeRetry();
    const bool sent = sendToConnector(pack, packet);
    trimKept(packet);
    // A refused write has put the packs back to waiting and closed: the pass reconnects.
    if (!sent) packConnection().wakeProcessing();
    return true;
}

void NetSender::handBack(const PackPtr& pack) {
    manager::sessionPackMgr.handBack(pack);
    packConnection().wakeProcessing();
}

void NetSender::doSend() {
    if (!networkDevice.isNetworkAvailable()) return;
    const std::lock_guard order(writeOrder_);
    const OrderHolder holder(orderHolder_);
    DEPack::Bytes& packet = packetRoom();
    for (const auto& pack : manager::sessionPackMgr.getNotSendedList()) {
        PARLO_LOGI << "cmd=" << pack->getCmdName() << ", reqid=" << pack->getReqid();
        if (!manager::accountMgr.isOnline() && pack->cmdid != proto::CID_Login) {
            PARLO_LOGE << "cmd: " << pack->getCmdName() << ", reqid: " << pack->getReqid()
                       << " current not logged!!";
            return;
        }
        if (isCancelledRequest(pack->getReqid())) {
            PARLO_LOGW << "cmd=" << pack->getCmdName() << ", reqid=" << pack->getReqid()
                       << " has been cancelled...";
            pack->setCancel(true);
            continue;
        }
        if (beforePack(pack, packet))
            sendToConnector(pack, packet);
        else
            PARLO_LOGE << "send pack failed in beforePack function, cmd=" << pack->getCmdName()
                       << ", reqid=" << pack->getReqid();
    }
    trimKept(packet);
}

bool NetSender::beforePack(const PackPtr& pack, DEPack::Bytes& packet) {
    if (pack->getRetryCount() <= 0) {
        PARLO_LOGE << "send pack failed. retry count = 0, cmd=" << pack->getCmdName()
                   << ", reqid=" << pack->getReqid();
        pack->setState(PACK_STATE_FAILED);
        pack->onCompleted(PACK_RESULT_RETRY_LIMIT);
        return false;
    }
    if (pack->isCancel()) {
        PARLO_LOGW << "session pack been canceled";
        return false;
    }
    pack->takeRetry();
    pack->setState(PACK_STATE_ENCODING);
    if (!DEPack::EncodePack(pack, packet)) {
        PARLO_LOGE << "EncodePack failed.";
        pack->setState(PACK_STATE_FAILED);
        pack->onCompleted(PACK_RESULT_ENCRYPT_FAILED);
        return false;
    }
    return true;
}

bool NetSender::sendToConnector(const PackPtr& pack, const DEPack::Bytes& packet) {
    pack->setState(PACK_STATE_SENT);
    if (packConnection().sendPack(pack, packet)) return true;
    onSendPackFailed(pack, sendFailedBySender);
    return false;
}

void NetSender::onSendPackFailed(const PackPtr& pack, int flag) {
    PARLO_LOGE << "cmd=" << pack->getCmdName() << ", reqid=" << pack->getReqid();
    manager::sessionPackMgr.markAllToNotSended(pack->getConnectMode());
    packConnection().onSendFailed(flag, pack->getConnectMode());
}

}  // namespace parlo::network
