#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "parlo/handler/enterprise_sync_handler.h"
#include "parlo/handler/friend_sync_handler.h"
#include "parlo/handler/group_sync_handler.h"
#include "parlo/handler/notify_handler.h"
#include "parlo/handler/user_sync_handler.h"
#include "parlo/service/result/base_result.h"

namespace parlo::manager {

// The application's handlers until the SDK shuts down, and the last step of every request: its
// result goes to the caller's callback once. A module whose sync handler was not given is
// disabled: its service's requests are refused.
class HandlerMgr {
public:
    virtual ~HandlerMgr() = default;

    // Replaces all five; an empty notify handler is logged and changes nothing.
    void setHandler(std::shared_ptr<handler::INotifyHandler> notifyHandler,
                    std::shared_ptr<handler::IUserSyncHandler> userHandler,
                    std::shared_ptr<handler::IGroupSyncHandler> groupHandler,
                    std::shared_ptr<handler::IEnterpriseSyncHandle> enterpriseHandler,
                    std::shared_ptr<handler::IFriendSyncHandler> friendHandler);

    // Lets go of the five handlers, keeping the module flags. Their code belongs to the
    // application, which may be unloaded before this library: once the SDK's threads have ended
    // nothing calls them any more, and the last reference must not wait for the library's unload.
    void releaseHandlers();

    // Copies: a caller holds the handler for the duration of one call.
    std::shared_ptr<handler::INotifyHandler> getNotifyHandler() const;
    std::shared_ptr<handler::IUserSyncHandler> getUserSyncHandler() const;
    std::shared_ptr<handler::IGroupSyncHandler> getGroupSyncHandler() const;
    std::shared_ptr<handler::IEnterpriseSyncHandle> getEnterpriseSyncHandle() const;
    std::shared_ptr<handler::IFriendSyncHandler> getFriendSyncHandler() const;

    bool isUserEnabled() const;
    bool isGroupEnabled() const;
    bool isEnterpriseEnabled() const;
    bool isFriendEnabled() const;

    // Delivery of a request's result to its caller's callback. A request started without a
    // callback gets nothing; a cancelled one gets RESULT_CANCELLED and its text in place of what
    // it produced. `callback` runs it on the calling thread and withdraws the request;
    // `callbackByIM` (on the IM-callback thread) and `callbackByPool` (on a worker) queue it and
    // leave the withdrawal to their caller.
    void callback(std::uint32_t reqid, std::shared_ptr<service::result::BaseResult> result);
    void callbackByIM(std::uint32_t reqid, std::shared_ptr<service::result::BaseResult> result);
    void callbackByPool(std::uint32_t reqid, std::shared_ptr<service::result::BaseResult> result);

    // Makes `result` tell that the writes of its request's completion did not reach the store
    // (RESULT_DB_ERROR with its text), whatever the service answered, and logs it.
    static void markNotStored(std::uint32_t reqid, service::result::BaseResult& result);

private:
    mutable std::mutex mutex_;
    std::shared_ptr<handler::INotifyHandler> notifyHandler_;
    std::shared_ptr<handler::IUserSyncHandler> userHandler_;
    std::shared_ptr<handler::IGroupSyncHandler> groupHandler_;
    std::shared_ptr<handler::IEnterpriseSyncHandle> enterpriseHandler_;
    std::shared_ptr<handler::IFriendSyncHandler> friendHandler_;
    bool userEnabled_ = false;
    bool enterpriseEnabled_ = false;
    bool groupEnabled_ = false;
    bool friendEnabled_ = false;
};

extern HandlerMgr handlerMgr;

}  // namespace parlo::manager
