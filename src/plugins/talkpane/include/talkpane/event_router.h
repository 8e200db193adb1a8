#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "interface/event_param.h"
#include "talkpane/plugin_services.h"

namespace qel::pub {
class ChatMessageImpl;
class ChatSendFailedImpl;
class ChatSendSuccessImpl;
class IRecentSessionUpdate;
}  // namespace qel::pub

namespace qel::talkpane {

// The host events the plug-in subscribes, by event type, in subscription order.
const std::vector<int32_t>& broadcast_event_ids();  // type 3
const std::vector<int32_t>& service_event_ids();    // type 0

// Where the events handled on the system-event thread go. An empty target leaves its event
// unhandled (the pipelines fill theirs when they exist).
struct route_targets {
    std::function<void(intptr_t wparam, intptr_t lparam)> download_face;
    std::function<void(const pub::ChatSendSuccessImpl* outcome)> send_succeeded;
    std::function<void(const pub::ChatSendFailedImpl* outcome)> send_failed;
    std::function<void(const pub::ChatMessageImpl* message)> message_received;
    std::function<void(int32_t event_id, intptr_t wparam)> session_list_updated;
    std::function<void(intptr_t lparam)> recall_result;
    std::function<void(const std::wstring& event_code)> event_template_loaded;
};

// Routes one host event by its id alone: the ids handled at once stay on the system-event
// thread; the others, and the badge and template ids after their handling, are sent to the
// plug-in's event centre. The payload's two objects are released once on every path.
class event_router {
public:
    explicit event_router(route_targets targets) : targets_(std::move(targets)) {}

    int32_t on_event(int32_t event_id, intptr_t wparam, intptr_t lparam, kx::event_param* param);

private:
    route_targets targets_;
};

// EVT_RECENT_SESSION_UPDATE: options 3 and 4 clear the chat's unread count (never the user's own
// single chat).
void on_recent_session_update(pub::IRecentSessionUpdate* update);

}  // namespace qel::talkpane
