#include "x_events.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <poll.h>
#include <string>
#include <vector>
#include <xcb/xcb.h>

#include "hang_guard.h"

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
using clock = std::chrono::steady_clock;

// A ping not answered by then goes again, to the windows the program shows then: the windows it
// went to may have closed as it came (a program ignores a ping for a window it no longer has).
constexpr std::chrono::milliseconds kPingAgainAfter{2000};

struct ping_atoms {
    xcb_atom_t protocols = XCB_ATOM_NONE;
    xcb_atom_t ping = XCB_ATOM_NONE;
    xcb_atom_t pid = XCB_ATOM_NONE;
};

// The program's top-level windows that are shown now.
std::vector<xcb_window_t> shown_windows(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t pid_atom,
                                        pid_t pid) {
    std::vector<xcb_window_t> shown;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree) return shown;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int count = xcb_query_tree_children_length(tree);
    for (int i = 0; i < count; ++i) {
        const auto owner = xcb_get_property(connection, 0, children[i], pid_atom, XCB_ATOM_CARDINAL, 0, 1);
        const auto attributes = xcb_get_window_attributes(connection, children[i]);
        xcb_get_property_reply_t* named = xcb_get_property_reply(connection, owner, nullptr);
        xcb_get_window_attributes_reply_t* state =
            xcb_get_window_attributes_reply(connection, attributes, nullptr);
        const bool ours = named && named->format == 32 && xcb_get_property_value_length(named) == 4 &&
                          *static_cast<const std::uint32_t*>(xcb_get_property_value(named)) ==
                              static_cast<std::uint32_t>(pid);
        if (ours && state && state->map_state == XCB_MAP_STATE_VIEWABLE) shown.push_back(children[i]);
        free(named);
        free(state);
    }
    free(tree);
    return shown;
}

// Serials of this process's pings, each used once: an answer to an earlier wait's ping, still on
// its way, is never taken for one of a later wait.
std::uint32_t next_serial() {
    static std::atomic<std::uint32_t> last{0};
    return ++last;
}

void send_ping(xcb_connection_t* connection, const ping_atoms& atoms, xcb_window_t window, std::uint32_t serial) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atoms.protocols;
    message.data.data32[0] = atoms.ping;
    message.data.data32[1] = serial;
    message.data.data32[2] = window;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
}

// Whether an answer to one of `serials` came before `until`.
bool answer_came(xcb_connection_t* connection, const ping_atoms& atoms, const std::vector<std::uint32_t>& serials,
                 clock::time_point until) {
    while (true) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event);
            const bool ours = (event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && answer->type == atoms.protocols &&
                              answer->data.data32[0] == atoms.ping &&
                              std::find(serials.begin(), serials.end(), answer->data.data32[1]) != serials.end();
            free(event);
            if (ours) return true;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - clock::now());
        if (left.count() <= 0 || xcb_connection_has_error(connection)) return false;
        pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
        poll(&readable, 1, static_cast<int>(left.count()) + 1);
    }
}

// Pings the program's shown windows until one answers (true, also when it shows none) or
// `deadline` passed. All its windows share the program's connection: one answer covers them all.
bool pinged(xcb_connection_t* connection, xcb_window_t root, const ping_atoms& atoms, pid_t pid,
            clock::time_point deadline) {
    std::vector<std::uint32_t> serials;
    while (clock::now() < deadline) {
        const std::vector<xcb_window_t> windows = shown_windows(connection, root, atoms.pid, pid);
        if (windows.empty()) return true;
        serials.push_back(next_serial());
        for (const xcb_window_t window : windows) send_ping(connection, atoms, window, serials.back());
        xcb_flush(connection);
        if (answer_came(connection, atoms, serials, std::min(deadline, clock::now() + kPingAgainAfter))) return true;
    }
    return false;
}

// The window's property `name` of any type, as its bytes.
std::string property_of(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    std::string value;
    if (reply && reply->format == 8)
        value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                     static_cast<size_t>(xcb_get_property_value_length(reply)));
    free(reply);
    return value;
}

}  // namespace

std::vector<titled_window> windows_shown_by(pid_t pid) {
    std::vector<titled_window> found;
    const connection_ptr connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get())) return found;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
    const xcb_atom_t net_name = atom_of(connection.get(), "_NET_WM_NAME");
    for (const xcb_window_t window : shown_windows(connection.get(), root, atom_of(connection.get(), "_NET_WM_PID"), pid)) {
        std::string title = property_of(connection.get(), window, net_name);
        if (title.empty()) title = property_of(connection.get(), window, XCB_ATOM_WM_NAME);
        found.push_back({window, title});
    }
    return found;
}

std::uint32_t keyboard_window() {
    const connection_ptr connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get())) return 0;
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(connection.get(), xcb_get_input_focus(connection.get()), nullptr);
    const std::uint32_t focus = reply ? reply->focus : 0;
    free(reply);
    return focus;
}

bool handled_queued_events(pid_t pid, std::chrono::milliseconds limit) {
    const connection_ptr connection(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(connection.get())) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.get())).data->root;
    // Qt answers the ping on the root window, to those who listen to its structure's changes.
    const uint32_t listen = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection.get(), root, XCB_CW_EVENT_MASK, &listen);
    const ping_atoms atoms{atom_of(connection.get(), "WM_PROTOCOLS"), atom_of(connection.get(), "_NET_WM_PING"),
                           atom_of(connection.get(), "_NET_WM_PID")};
    const auto deadline = clock::now() + hang_guard::limit(limit);
    // The program reads its events in order and answers a ping as it reads it, but what the events
    // before it ask to draw is done after the whole batch read with it: the second ping, sent once
    // the first was answered, is read in a later batch, so its answer comes after that drawing.
    return pinged(connection.get(), root, atoms, pid, deadline) && pinged(connection.get(), root, atoms, pid, deadline);
}

}  // namespace two_clients
