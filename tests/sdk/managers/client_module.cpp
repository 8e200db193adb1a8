// A client of the SDK in a module of its own, like the bridge: its handlers' code (vtables,
// destructors, shared-pointer control blocks) lives here, and since it shows the loader only its
// one export, nothing keeps it mapped once it is closed.
#include "client_handlers.h"
#include "null_handlers.h"

extern "C" __attribute__((visibility("default"))) void makeClientHandlers(ClientHandlers& out) {
    out.notify = std::make_shared<sdk_fakes::NullNotifyHandler>();
    out.user = std::make_shared<sdk_fakes::NullUserSyncHandler>();
    out.group = std::make_shared<sdk_fakes::NullGroupSyncHandler>();
    out.enterprise = std::make_shared<sdk_fakes::NullEnterpriseSyncHandler>();
    out.friends = std::make_shared<sdk_fakes::NullFriendSyncHandler>();
}
