#include "svcbridge/sdk_runtime.h"

#include <memory>

#include "interface/log_interface.h"
#include "svcbridge/enterprise_sync_handle.h"
#include "svcbridge/friend_sync_handler.h"
#include "svcbridge/group_sync_handler.h"
#include "svcbridge/notify_handler.h"
#include "svcbridge/user_sync_handler.h"

namespace qel::pub {

bool SDKRuntime::SDKInitialize(qel::kx::imain* host) {
    std::wstring version;
    const SDKSettings settings = ReadSettings(host, version);
    QEL_LOG_INFO(L"SDKRuntime::SDKInitialize() version=%ls", version.c_str());
    // The SDK keeps the handlers for as long as it runs.
    const bool started =
        ::SDKInitialize(settings, std::make_shared<NotifyHandler>(), std::make_shared<UserSyncHandler>(),
                        std::make_shared<GroupSyncHandler>(), std::make_shared<EnterpriseSyncHandle>(),
                        std::make_shared<FriendSyncHandler>());
    // A refused start would otherwise leave no trace: every later request then fails at once.
    if (!started)
        QEL_LOG_ERROR(L"SDKRuntime::SDKInitialize() refused by the SDK, sid=%ls", settings.sid.c_str());
    return started;
}

}  // namespace qel::pub
