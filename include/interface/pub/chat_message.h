#pragma once

#include <cstdint>
#include <memory>

#include "interface/interface_base.h"
#include "parlo/types/message.h"

namespace qel::pub {

// The object of every chat-message event of the SDK bridge. It declares no operation: plug-ins
// read the members of ChatMessageImpl directly, so their order and widths are the contract.
class IChatMessage : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IChatMessage";
};

// How a message reached the client (ChatMessageImpl::source).
enum ChatMessageSource : int32_t {
    kPushedOnline = 0,
    kPushedOffline = 1,
    kHistoryRecord = 2,
    kSessionListEntry = 3,
};

class ChatMessageImpl : public IChatMessage {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    int32_t source = kPushedOnline;
    std::shared_ptr<parlo::types::MessageItem> message;
    // SDK time units; for pushed messages the item's time stamp.
    int64_t time = 0;
    // No producer of the bridge sets it.
    int64_t sendTime = 0;
    // The session's unread count for kSessionListEntry; 0 otherwise.
    int32_t unreadCount = 0;
};

}  // namespace qel::pub
