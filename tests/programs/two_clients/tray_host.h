#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

#include "two_clients.h"

struct xcb_connection_t;

namespace two_clients {

// The desktop's system tray for the test's X server, which runs none: while it lives it owns the
// tray selection of screen 0 (_NET_SYSTEM_TRAY_S0) and shows each icon a program docks with it
// (SYSTEM_TRAY_REQUEST_DOCK) where a tray would, on a strip at the screen's top right, so a
// user's clicks reach the icon. Made before the programs whose icons it shows start.
class tray_host {
public:
    tray_host();
    ~tray_host();
    tray_host(const tray_host&) = delete;
    tray_host& operator=(const tray_host&) = delete;

    // Whether it owns the selection (no other tray runs on the server).
    bool owned() const { return owner_ != 0; }
    // The place of the next icon docked since the last call, once it is shown; nothing when
    // none came within `limit` (never less than the hang guard's floor).
    std::optional<place> next_icon(std::chrono::milliseconds limit);

private:
    xcb_connection_t* connection_ = nullptr;
    std::uint32_t owner_ = 0;
    std::uint32_t opcode_ = 0;
    int shown_ = 0;
};

}  // namespace two_clients
