#pragma once

#include <uilib/event_center.h>

namespace ferlo {

// The host's two process-wide event centres, each made on first use and kept until the process
// ends. The program entry asks for both before any thread that posts events starts.

// The main stage: main window, tray, and what the system-event thread forwards.
UiLib::EventCenter& get_main_event_center();
// The login stage: the login-stage ids go there at once when they are posted.
UiLib::EventCenter& get_login_event_center();

}  // namespace ferlo
