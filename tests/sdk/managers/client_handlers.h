#pragma once

#include <memory>

#include "parlo/handler/enterprise_sync_handler.h"
#include "parlo/handler/friend_sync_handler.h"
#include "parlo/handler/group_sync_handler.h"
#include "parlo/handler/notify_handler.h"
#include "parlo/handler/send_message_handler.h"
#include "parlo/handler/user_sync_handler.h"

// The five handlers an application hands to SDKInitialize, made by the client module.
struct ClientHandlers {
    std::shared_ptr<parlo::handler::INotifyHandler> notify;
    std::shared_ptr<parlo::handler::IUserSyncHandler> user;
    std::shared_ptr<parlo::handler::IGroupSyncHandler> group;
    std::shared_ptr<parlo::handler::IEnterpriseSyncHandle> enterprise;
    std::shared_ptr<parlo::handler::IFriendSyncHandler> friends;
};

// The client module's one export.
using MakeClientHandlers = void (*)(ClientHandlers&);
inline constexpr char makeClientHandlersName[] = "makeClientHandlers";

// A send's own handler, made by the client module: its start on the pool thread calls `onStart`
// there (the caller's hook), its outcome is ignored.
using MakeClientSendHandler = void (*)(void (*onStart)(),
                                       std::shared_ptr<parlo::handler::ISendMessageHandler>&);
inline constexpr char makeClientSendHandlerName[] = "makeClientSendHandler";
