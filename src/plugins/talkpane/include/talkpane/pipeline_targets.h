#pragma once

#include "talkpane/chat_msg_manager.h"
#include "talkpane/event_router.h"

namespace qel::talkpane {

// The route targets of the pipelines this build has: the module object routes to them.
route_targets pipeline_targets();

// A packet's notice: the one the receive road kept with it, else parsed now (a packet that came
// another way). The chat manager's renderer of the notices a clearing keeps, and the mention tip's.
notice_text render_notice(const packet_ptr& packet);

}  // namespace qel::talkpane
