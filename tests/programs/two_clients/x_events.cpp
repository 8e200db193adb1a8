#include "x_events.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace two_clients {

std::uint32_t atom_of(xcb_connection_t* connection, const std::string& name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return found;
}

namespace {

using connection_ptr = std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)>;

// Sends the window manager's ping to each of `windows` and waits for an answer on the root
// window: one window may be going while the ping is on its way, and all share the program's
// connection.
bool pinged(xcb_connection_t* connection, const std::vector<std::uint32_t>& windows, xcb_atom_t protocols,
            xcb_atom_t ping, uint32_t serial, std::chrono::steady_clock::time_point deadline) {
    for (const std::uint32_t window : windows) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols;
        message.data.data32[0] = ping;
        message.data.data32[1] = serial;
        message.data.data32[2] = window;
        xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    }
    xcb_flush(connection);
    while (true) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event);
            const bool ours = (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && answer->type == protocols &&
                              answer->data.data32[0] == ping && answer->data.data32[1] == serial;
            free(event);
            if (ours) return true;
        }
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(connection)) return false;
        pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&readable, 1, static_cast<int>(left.count()));
    }
}

}  // namespace

bool handled_queued_events(const std::vector<std::uint32_t>& windows, std::chrono::milliseconds limit) {
    const connection_ptr connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get())) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
    // Qt answers the ping on the root window, to those who listen to its structure's changes.
    const uint32_t listen = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection.get(), root, XCB_CW_EVENT_MASK, &listen);
    const xcb_atom_t protocols = atom_of(connection.get(), "WM_PROTOCOLS");
    const xcb_atom_t ping = atom_of(connection.get(), "_NET_WM_PING");
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The program reads its events in order and answers a ping as it reads it, but what the events
    // before it ask to draw is done after the whole batch read with it: the second ping, sent once
    // the first was answered, is read in a later batch, so its answer comes after that drawing.
    return !windows.empty() && pinged(connection.get(), windows, protocols, ping, 1, deadline) &&
           pinged(connection.get(), windows, protocols, ping, 2, deadline);
}

}  // namespace two_clients
