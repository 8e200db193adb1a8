#include "parlo_services/base_service_request.h"

#include <proto/BaseDefine.pb.h>
#include <typeinfo>

#include "parlo_base/account_mgr.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_net/net_sender.h"
#include "parlo_services/host_service_mgr.h"
#include "parlo_services/task_pool_mgr.h"

namespace parlo::service {

void BaseServiceRequest::cancel() {
    if (const auto pack = sessionPack.load()) pack->setCancel(true);
}

std::shared_ptr<network::SessionPack> BaseServiceRequest::newBoundPack(bool withBeforeSend) {
    auto pack = std::make_shared<network::SessionPack>(shared_from_this());
    // The pack owns this request until it has completed, so the hooks may hold it plainly.
    network::SessionPack::Hooks hooks;
    hooks.completed = [this](const network::PackResultArgs& result) { onCompleted(result); };
    hooks.responseFromByteArray = [this](std::shared_ptr<Bytes> bytes) {
        return onResponseFromByteArray(std::move(bytes));
    };
    if (withBeforeSend) hooks.beforeSend = [this] { return onBeforeSend(); };
    hooks.requestToByteArray = [this](Bytes& out) { onRequestToByteArray(out); };
    pack->setHooks(std::move(hooks));
    return pack;
}

void BaseServiceRequest::createSessionPack(std::uint32_t id) {
    auto pack = newBoundPack(true);
    if (id != 0) reqid = id;
    pack->setReqid(reqid);
    sessionPack.store(std::move(pack));
}

void BaseServiceRequest::dropUnsentPack() {
    sessionPack.store(nullptr);
}

std::string BaseServiceRequest::packCmdName() const {
    const auto pack = sessionPack.load();
    return pack ? pack->getCmdName() : "(null)";
}

bool BaseServiceRequest::checkAction(network::PackResult& result) const {
    // Named only for a refusal's log line: demangling costs more than the rest of a request's start.
    const auto className = [this] { return common::Utils::demangle(typeid(*this).name()); };
    const auto host = manager::hostServiceMgr.getLongAvailableHost();
    if (host.host.empty() || host.port == 0) {
        PARLO_LOGE << className() << ": host " << host.host << ":" << host.port << " unavailable!!!";
        result = network::PACK_RESULT_HOST_NOT_SET;
        return false;
    }
    if (!manager::accountMgr.isAuthenticated()) {
        PARLO_LOGE << className() << ": this current account is not login!!!";
        result = network::PACK_RESULT_NOT_LOGGED_IN;
        return false;
    }
    const auto pack = sessionPack.load();
    if ((!pack || pack->cmdid != proto::CID_Login) && manager::accountMgr.getStatus() == 0) {
        PARLO_LOGE << className() << ": this current IMStatus is offline!!!";
        result = network::PACK_RESULT_OFFLINE_STATUS;
        return false;
    }
    if (isCancelled()) {
        result = network::PACK_RESULT_CANCELLED;
        return false;
    }
    return true;
}

std::uint32_t BaseServiceRequest::send(std::uint32_t cmdid) {
    return dispatch(cmdid, nullptr);
}

std::uint32_t BaseServiceRequest::sendSole(std::uint32_t cmdid, const std::function<void()>& beforeQueued) {
    return dispatch(cmdid, &beforeQueued);
}

std::uint32_t BaseServiceRequest::dispatch(std::uint32_t cmdid, const std::function<void()>* beforeQueued) {
    const auto pack = sessionPack.load();
    if (!pack) {
        PARLO_LOGE << "no session pack. reqid: " << reqid << ", cmd: " << network::commandName(cmdid);
        return 0;
    }
    pack->cmdid = cmdid;
    network::PackResult result = network::PACK_RESULT_SUCCESS;
    if (!checkAction(result)) {
        // Never inside send: the caller has not taken the id yet.
        auto unrun = std::make_shared<network::PackAbandonedUnrun>(pack);
        manager::taskPoolMgr.callbackByIM(getReqid(), [pack, result, unrun] {
            unrun->ran();
            pack->onCompleted(result);
        });
        return reqid;
    }
    if (!beforeQueued) {
        network::netSender.sendPack(pack);
        return reqid;
    }
    std::uint32_t held = 0;
    if (!network::netSender.sendSolePack(pack, held, *beforeQueued)) {
        dropUnsentPack();
        return held;
    }
    return reqid;
}

}  // namespace parlo::service
