/*
 * Gives the SDK's global manager a newly made null handler for each of its five parameters;
 * nothing here keeps them, so the shared pointers passed on carry their lifetime.
 */
#include "application_handlers.h"

#include <memory>

#include "null_handlers.h"
#include "parlo_services/handler_mgr.h"

namespace sdk_fuzz {

void install_application_handlers() {
    parlo::manager::handlerMgr.setHandler(
        std::make_shared<sdk_fakes::NullNotifyHandler>(), std::make_shared<sdk_fakes::NullUserSyncHandler>(),
        std::make_shared<sdk_fakes::NullGroupSyncHandler>(), std::make_shared<sdk_fakes::NullEnterpriseSyncHandler>(),
        std::make_shared<sdk_fakes::NullFriendSyncHandler>());
}

}  // namespace sdk_fuzz
