/*
 * Holds one notify handler and four optional sync handlers, each optional one with a flag telling
 * whether it was given. setHandler replaces the whole set under one mutex; getters and queries
 * take the same mutex through locked, for one value at a time. A query and a getter called after
 * it lock separately, so a replacement may fall between them.
 */
#include "parlo_net/handler_mgr.h"

#include "parlo_base/static_order.h"
#include "parlo_core/log.h"

namespace parlo::manager {

HandlerMgr handlerMgr PARLO_STATIC_OBJECT(handlerMgr);

void HandlerMgr::setHandler(std::shared_ptr<handler::INotifyHandler> notifyHandler,
                            std::shared_ptr<handler::IUserSyncHandler> userHandler,
                            std::shared_ptr<handler::IGroupSyncHandler> groupHandler,
                            std::shared_ptr<handler::IEnterpriseSyncHandle> enterpriseHandler,
                            std::shared_ptr<handler::IFriendSyncHandler> friendHandler) {
    // Checked before any assignment: a call without a notify handler leaves the earlier set, flags
    // included, as it was.
    if (!notifyHandler) {
        PARLO_LOGF << "notifyHandler is nullptr!!";
        return;
    }
    std::lock_guard lock(mutex_);
    notifyHandler_ = std::move(notifyHandler);
    // The flags are taken before the moves below, which leave the parameters null; afterwards each
    // would read false.
    userEnabled_ = userHandler != nullptr;
    enterpriseEnabled_ = enterpriseHandler != nullptr;
    groupEnabled_ = groupHandler != nullptr;
    friendEnabled_ = friendHandler != nullptr;
    userHandler_ = std::move(userHandler);
    groupHandler_ = std::move(groupHandler);
    enterpriseHandler_ = std::move(enterpriseHandler);
    friendHandler_ = std::move(friendHandler);
}

namespace {

// The copy is made before the guard unlocks. For a shared_ptr it is a share of the caller's own,
// which keeps the handler alive even if setHandler replaces it meanwhile.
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

}  // namespace parlo::manager
