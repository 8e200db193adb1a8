#pragma once

#include "talkpane/chat_msg_manager.h"
#include "talkpane/event_router.h"

namespace qel::talkpane {

// The route targets of the pipelines this build has: the module object routes to them.
route_targets pipeline_targets();

// The chat manager's renderer of the notices a clearing keeps.
notice_text render_notice(const packet_ptr& packet);

}  // namespace qel::talkpane
