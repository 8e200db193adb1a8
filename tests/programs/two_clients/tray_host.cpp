/*
 * Takes ownership of an X tray selection on a connection of its own, announces it, and then turns
 * dock requests into icons placed, raised and mapped on the screen. The constructor sets the owner
 * only once the server confirms it; otherwise next_icon returns nothing at once. Requests are
 * handled only inside next_icon, one icon per call, so a program that docks between calls stays
 * unshown until the next one.
 */
#include "tray_host.h"

#include <cstdlib>
#include <poll.h>
#include <xcb/xcb.h>

#include "hang_guard.h"
#include "x_events.h"

namespace two_clients {

namespace {

constexpr int kIconSize = 24;
constexpr std::uint32_t kRequestDock = 0;

}  // namespace

tray_host::tray_host() : connection_(xcb_connect(nullptr, nullptr)) {
    if (xcb_connection_has_error(connection_)) return;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const xcb_atom_t selection = atom_of(connection_, "_NET_SYSTEM_TRAY_S0");
    opcode_ = atom_of(connection_, "_NET_SYSTEM_TRAY_OPCODE");
    const xcb_window_t owner = xcb_generate_id(connection_);
    // Never mapped: the window exists only to hold the selection.
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, owner, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(connection_, owner, selection, XCB_CURRENT_TIME);
    // Setting the owner brings no reply, so the server is asked who holds the selection now.
    xcb_get_selection_owner_reply_t* reply =
        xcb_get_selection_owner_reply(connection_, xcb_get_selection_owner(connection_, selection), nullptr);
    const bool ours = reply && reply->owner == owner;
    free(reply);
    if (!ours) return;
    owner_ = owner;
    // The tray's arrival, told to the programs already waiting for one (the tray protocol's MANAGER).
    xcb_client_message_event_t manager{};
    manager.response_type = XCB_CLIENT_MESSAGE;
    manager.format = 32;
    manager.window = screen->root;
    manager.type = atom_of(connection_, "MANAGER");
    manager.data.data32[0] = XCB_CURRENT_TIME;
    manager.data.data32[1] = selection;
    manager.data.data32[2] = owner;
    xcb_send_event(connection_, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&manager));
    // Requests are buffered; without the flush the announcement could stay unsent until a later
    // call.
    xcb_flush(connection_);
}

tray_host::~tray_host() {
    // Closing the connection also destroys the owner window, which gives the selection up.
    xcb_disconnect(connection_);
}

std::optional<place> tray_host::next_icon(std::chrono::milliseconds limit) {
    if (!owned()) return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(limit);
    while (true) {
        // Queued events are drained before poll: waiting for a reply may already have read them
        // off the socket, and poll would not report those.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
            // The mask drops the bit that marks events sent by another client: 161 becomes 33, a
            // client message.
            const bool dock = (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == opcode_ &&
                              message->data.data32[1] == kRequestDock;
            const xcb_window_t icon = dock ? message->data.data32[2] : 0;
            free(event);
            if (!icon) continue;
            // On a screen 1920 wide the first icon spans 1888 to 1912 and the second 1864 to 1888,
            // both from 8 to 32 down.
            xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
            // A strip of icons from the screen's top right corner, as a panel's tray lays them.
            const place at{screen->width_in_pixels - (shown_ + 1) * kIconSize - 8, 8,
                           screen->width_in_pixels - shown_ * kIconSize - 8, 8 + kIconSize};
            ++shown_;
            const uint32_t geometry[] = {static_cast<uint32_t>(at.left), static_cast<uint32_t>(at.top), kIconSize,
                                         kIconSize};
            xcb_configure_window(connection_, icon,
                                 XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                     XCB_CONFIG_WINDOW_HEIGHT,
                                 geometry);
            const uint32_t on_top = XCB_STACK_MODE_ABOVE;
            xcb_configure_window(connection_, icon, XCB_CONFIG_WINDOW_STACK_MODE, &on_top);
            xcb_map_window(connection_, icon);
            // Shown once the server answers a request sent after the map.
            free(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, icon), nullptr));
            return at;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // A broken connection must end the loop here, or it would go on until the deadline.
        if (left.count() <= 0 || xcb_connection_has_error(connection_)) return std::nullopt;
        pollfd readable{xcb_get_file_descriptor(connection_), POLLIN, 0};
        poll(&readable, 1, static_cast<int>(left.count()));
    }
}

}  // namespace two_clients
