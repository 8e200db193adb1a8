#pragma once

// The SDK's entry points: start it with its settings and the application's handlers, name the
// long-connection server, shut it down.

#include <cstdint>
#include <memory>
#include <string>

#include "parlo/export.h"
#include "parlo/handler/enterprise_sync_handler.h"
#include "parlo/handler/friend_sync_handler.h"
#include "parlo/handler/group_sync_handler.h"
#include "parlo/handler/notify_handler.h"
#include "parlo/handler/user_sync_handler.h"

// The SDK and the bridge compile this one declaration: field order and widths are binding.
struct SDKSettings {
    std::wstring server_host;     // service host (long connection and RPC); must not be empty
    uint16_t server_port = 0;     // must not be 0
    std::wstring sid;             // software id of the client build; must not be empty
    std::wstring user_data_path;  // root of all per-user data; must not be empty
    std::wstring sdk_log_path;    // empty: user_data_path followed by "parlo_logs/"
    uint8_t log_keep_days = 0;    // days old SDK logs stay on disk; 0 counts as 1
};

extern "C" {

// True when the SDK is ready. The notify handler is required; an empty sync handler disables its
// module. Refused (false) after SDKShutdown.
PARLO_API bool SDKInitialize(const SDKSettings& settings,
                             std::shared_ptr<parlo::handler::INotifyHandler> notifyHandler,
                             std::shared_ptr<parlo::handler::IUserSyncHandler> userHandler,
                             std::shared_ptr<parlo::handler::IGroupSyncHandler> groupHandler,
                             std::shared_ptr<parlo::handler::IEnterpriseSyncHandle> enterpriseHandler,
                             std::shared_ptr<parlo::handler::IFriendSyncHandler> friendHandler);

// The address of the long-connection server, used from the next login on.
PARLO_API void SDKInitIMService(const std::wstring& host, uint16_t port);

// Stops the long connection and the task pool and closes the user's databases; the last SDK call
// of the process.
PARLO_API void SDKShutdown();

}  // extern "C"
