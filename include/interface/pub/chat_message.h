#pragma once

#include <cstdint>
#include <memory>

#include "interface/event_param.h"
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

// The owning handle of a chat message on its way across threads and modules.
using chat_message_ref = kx::iface_ref<ChatMessageImpl>;

// The chat message an event of the bridge carries as its payload's obj1 (the event owns that
// reference while it is delivered), or null when the payload holds none. The event's integers
// carry no message.
inline ChatMessageImpl* received_message(const kx::event_param* param) {
    return kx::payload_object<ChatMessageImpl, IChatMessage>(param);
}

}  // namespace qel::pub
