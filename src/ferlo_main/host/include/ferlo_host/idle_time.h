#pragma once

#include <cstdint>
#include <optional>

namespace ferlo {

// Milliseconds since the user's last input: the X server's idle time (screen-saver extension)
// on X11, elsewhere the time since the last key or mouse input the toolkit's application saw,
// measured on winport::clock().
uint64_t user_idle_milliseconds();
// The X server's idle time; nothing when the toolkit does not run on X11 or the server lacks the
// screen-saver extension.
std::optional<uint64_t> x_server_idle_milliseconds();

// The fallback's start: from now on the toolkit's input is noted. Needs the toolkit's
// application; idempotent for each application.
void watch_toolkit_input();

}  // namespace ferlo
