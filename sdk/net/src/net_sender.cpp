#include "parlo_net/net_sender.h"

#include <proto/BaseDefine.pb.h>

#include "parlo_base/account_mgr.h"
#include "parlo_base/static_order.h"
#include "parlo_core/log.h"
#include "parlo_net/de_pack.h"
#include "parlo_net/pack_connection.h"
#include "parlo_net/request_registry.h"
#include "parlo_net/session_pack_mgr.h"

namespace parlo::network {

NetworkDevice networkDevice PARLO_STATIC_OBJECT(networkDevice);
NetSender netSender PARLO_STATIC_OBJECT(netSender);

namespace {

constexpr int sendFailedBySender = 1;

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
    connection.startProcessing();
}

void NetSender::sendPack(const PackPtr& pack) {
    if (!pack) {
        PARLO_LOGE << "sessionPack == nullptr";
        return;
    }
    prepareSend(pack);
    if (pack->cmdid == proto::CID_Login)
        manager::sessionPackMgr.putHead(pack);
    else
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

void NetSender::doSend() {
    if (!networkDevice.isNetworkAvailable()) return;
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
        if (beforePack(pack))
            sendToConnector(pack);
        else
            PARLO_LOGE << "send pack failed in beforePack function, cmd=" << pack->getCmdName()
                       << ", reqid=" << pack->getReqid();
    }
}

bool NetSender::beforePack(const PackPtr& pack) {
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
    if (!DEPack::EncodePack(pack)) {
        PARLO_LOGE << "EncodePack failed.";
        pack->setState(PACK_STATE_FAILED);
        pack->onCompleted(PACK_RESULT_ENCRYPT_FAILED);
        return false;
    }
    return true;
}

bool NetSender::sendToConnector(const PackPtr& pack) {
    pack->setState(PACK_STATE_SENT);
    if (packConnection().sendPack(pack)) return true;
    onSendPackFailed(pack, sendFailedBySender);
    return false;
}

void NetSender::onSendPackFailed(const PackPtr& pack, int flag) {
    PARLO_LOGE << "cmd=" << pack->getCmdName() << ", reqid=" << pack->getReqid();
    manager::sessionPackMgr.markAllToNotSended(pack->getConnectMode());
    packConnection().onSendFailed(flag, pack->getConnectMode());
}

void NetSender::closeSender() {
    PARLO_LOGI << "NetSender::closeSender ";
    PackConnection& connection = packConnection();
    connection.setKeepConnected(false);
    connection.close();
    manager::sessionPackMgr.cancelAllPacket();
}

}  // namespace parlo::network
