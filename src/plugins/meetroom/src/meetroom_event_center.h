#pragma once

#include "uilib/event_center.h"

namespace qel::meetroom {

// meetroom's own event centre: every window of the plug-in registers its handlers here; worker
// threads and the session callback only post to it. Built on first use.
UiLib::EventCenter& meetroom_event_center();

}  // namespace qel::meetroom
