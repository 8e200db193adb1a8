#include "parlo_services/handler_mgr.h"

#include <tuple>

#include "parlo_base/static_order.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_net/write_batch.h"
#include "parlo_services/result_codes.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_services/task_pool_mgr.h"

namespace parlo::manager {

HandlerMgr handlerMgr PARLO_STATIC_OBJECT(handlerMgr);

void HandlerMgr::setHandler(std::shared_ptr<handler::INotifyHandler> notifyHandler,
                            std::shared_ptr<handler::IUserSyncHandler> userHandler,
                            std::shared_ptr<handler::IGroupSyncHandler> groupHandler,
                            std::shared_ptr<handler::IEnterpriseSyncHandle> enterpriseHandler,
                            std::shared_ptr<handler::IFriendSyncHandler> friendHandler) {
    if (!notifyHandler) {
        PARLO_LOGF << "notifyHandler is nullptr!!";
        return;
    }
    std::lock_guard lock(mutex_);
    notifyHandler_ = std::move(notifyHandler);
    userEnabled_ = userHandler != nullptr;
    enterpriseEnabled_ = enterpriseHandler != nullptr;
    groupEnabled_ = groupHandler != nullptr;
    friendEnabled_ = friendHandler != nullptr;
    userHandler_ = std::move(userHandler);
    groupHandler_ = std::move(groupHandler);
    enterpriseHandler_ = std::move(enterpriseHandler);
    friendHandler_ = std::move(friendHandler);
}

void HandlerMgr::releaseHandlers() {
    std::unique_lock lock(mutex_);
    // Moved out and destroyed after the lock: a handler's destructor is the application's code.
    const auto released = std::make_tuple(std::move(notifyHandler_), std::move(userHandler_),
                                          std::move(groupHandler_), std::move(enterpriseHandler_),
                                          std::move(friendHandler_));
    lock.unlock();
}

namespace {

template <class T>
T locked(std::mutex& mutex, const T& value) {
    std::lock_guard lock(mutex);
    return value;
}

}  // namespace

std::shared_ptr<handler::INotifyHandler> HandlerMgr::getNotifyHandler() const {
    return locked(mutex_, notifyHandler_);
}
std::shared_ptr<handler::IUserSyncHandler> HandlerMgr::getUserSyncHandler() const {
    return locked(mutex_, userHandler_);
}
std::shared_ptr<handler::IGroupSyncHandler> HandlerMgr::getGroupSyncHandler() const {
    return locked(mutex_, groupHandler_);
}
std::shared_ptr<handler::IEnterpriseSyncHandle> HandlerMgr::getEnterpriseSyncHandle() const {
    return locked(mutex_, enterpriseHandler_);
}
std::shared_ptr<handler::IFriendSyncHandler> HandlerMgr::getFriendSyncHandler() const {
    return locked(mutex_, friendHandler_);
}

bool HandlerMgr::isUserEnabled() const {
    return locked(mutex_, userEnabled_);
}
bool HandlerMgr::isGroupEnabled() const {
    return locked(mutex_, groupEnabled_);
}
bool HandlerMgr::isEnterpriseEnabled() const {
    return locked(mutex_, enterpriseEnabled_);
}
bool HandlerMgr::isFriendEnabled() const {
    return locked(mutex_, friendEnabled_);
}

namespace {

using service::ResultCallback;
using service::result::BaseResult;

// What a delivery needs to know of its request, read while the request is still filed.
struct Delivery {
    ResultCallback callback;
    bool isInner = false;
    bool isCancelled = false;
};

// Closes the request first: a call made from here on starts its own request, since this result
// may be delivered before that call could take its id.
Delivery lookUp(std::uint32_t reqid) {
    serviceCenterMgr.close(reqid);
    Delivery delivery;
    delivery.callback = serviceCenterMgr.getCallback(reqid, delivery.isInner);
    delivery.isCancelled = serviceCenterMgr.isCancelled(reqid);
    return delivery;
}

void markCancelled(BaseResult& result) {
    result.resultcode = service::RESULT_CANCELLED;
    result.resultmsg = common::Utils::UTF8ToUnicode(service::cancelledMessage);
}

// The steps that the queued deliveries share, logged under the delivering operation's name:
// whether there is anything to queue, with a cancellation already written into the result.
bool readyToQueue(std::string_view function, const Delivery& delivery, std::uint32_t reqid,
                  BaseResult* result) {
    PARLO_LOG_AS(log::info, function) << " reqid=" << reqid << ","
                                      << " isInner=" << (delivery.isInner ? 1 : 0) << ",";
    if (delivery.isInner) return false;
    if (!delivery.callback) {
        PARLO_LOG_AS(log::error, function) << " reqid=" << reqid << ","
                                           << " callback is nullptr!!";
        return false;
    }
    if (delivery.isCancelled && result) markCancelled(*result);
    return true;
}

}  // namespace

void HandlerMgr::callback(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    PARLO_FUNCTION_TRACER();
    const Delivery delivery = lookUp(reqid);
    if (serviceCenterMgr.exists(reqid)) {
        serviceCenterMgr.remove(reqid);
    } else if (delivery.callback) {
        PARLO_LOGE << " reqid=" << reqid << ","
                   << " not exists!!!";
    }
    PARLO_LOGI << " reqid=" << reqid << ","
               << " isInner=" << (delivery.isInner ? 1 : 0) << ",";
    if (delivery.isInner) return;
    if (!delivery.callback) {
        PARLO_LOGW << " reqid=" << reqid << ","
                   << " callback is nullptr!!";
        return;
    }
    if (delivery.isCancelled && result) markCancelled(*result);
    delivery.callback(reqid, std::move(result));
}

void HandlerMgr::callbackByIM(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    PARLO_FUNCTION_TRACER();
    const Delivery delivery = lookUp(reqid);
    if (!readyToQueue(PARLO_FUNCTION_NAME(), delivery, reqid, result.get())) return;
    // A completion inside the receive thread's write batch (a recall's stored notice) is heard of
    // once that write has ended, so a success told is a row stored; elsewhere it is queued now.
    // A failure keeps the code that says why it failed.
    network::afterWriteBatch([callback = delivery.callback, reqid, result](bool stored) {
        if (!stored && result && result->resultcode == service::RESULT_SUCCESS) markNotStored(reqid, *result);
        taskPoolMgr.callbackByIM(reqid, [callback, reqid, result] { callback(reqid, result); });
    });
}

void HandlerMgr::markNotStored(std::uint32_t reqid, service::result::BaseResult& result) {
    PARLO_LOGE << " reqid=" << reqid << ", its writes were not committed: reported failed";
    result.resultcode = service::RESULT_DB_ERROR;
    result.resultmsg = common::Utils::UTF8ToUnicode(service::notStoredMessage);
}

void HandlerMgr::callbackByPool(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    const Delivery delivery = lookUp(reqid);
    if (!readyToQueue(PARLO_FUNCTION_NAME(), delivery, reqid, result.get())) return;
    taskPoolMgr.postTask([callback = delivery.callback, reqid, result] { callback(reqid, result); });
}

}  // namespace parlo::manager
