#include "uilib/window_hiding.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QWidget>
#include <cstdlib>
#include <poll.h>
#include <unordered_set>
#include <xcb/xcb.h>

namespace UiLib {

namespace {

// Deeper than any window manager's frames; a longer chain is not followed.
constexpr int kMostLevels = 16;

bool on_x_display() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// The window and the windows above it, up to (not with) the root: a manager that hides a
// window by unmapping its frame leaves the window itself mapped but no longer viewable.
std::vector<xcb_window_t> chain_of(xcb_connection_t* connection, xcb_window_t window) {
    std::vector<xcb_window_t> chain;
    for (xcb_window_t at = window; static_cast<int>(chain.size()) < kMostLevels;) {
        xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, at), nullptr);
        if (!tree) break;
        const xcb_window_t parent = tree->parent;
        const xcb_window_t root = tree->root;
        free(tree);
        chain.push_back(at);
        if (parent == root || parent == XCB_NONE) break;
        at = parent;
    }
    return chain;
}

// Of `windows`, those the server still shows (a window gone is shown no more).
std::vector<uint32_t> still_viewable(xcb_connection_t* connection, const std::vector<uint32_t>& windows) {
    std::vector<xcb_get_window_attributes_cookie_t> asked;
    asked.reserve(windows.size());
    for (const uint32_t window : windows) asked.push_back(xcb_get_window_attributes(connection, window));
    std::vector<uint32_t> shown;
    for (size_t i = 0; i < windows.size(); ++i) {
        xcb_get_window_attributes_reply_t* state = xcb_get_window_attributes_reply(connection, asked[i], nullptr);
        if (state && state->map_state == XCB_MAP_STATE_VIEWABLE) shown.push_back(windows[i]);
        free(state);
    }
    return shown;
}

// Every window of the chains of `windows` tells this connection when it is unmapped, destroyed
// or moved under another parent.
void watch_chains(xcb_connection_t* connection, const std::vector<uint32_t>& windows,
                  std::unordered_set<xcb_window_t>& watched) {
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    for (const uint32_t window : windows)
        for (const xcb_window_t at : chain_of(connection, window))
            if (watched.insert(at).second) xcb_change_window_attributes(connection, at, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);
}

// Takes the events that came; whether one was a change of parent. None came: false, `came` false.
bool take_events(xcb_connection_t* connection, bool& came) {
    bool reparented = false;
    came = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
        came = true;
        reparented = reparented || (event->response_type & 0x7f) == XCB_REPARENT_NOTIFY;
        free(event);
    }
    return reparented;
}

}  // namespace

struct ShownWindows::Noted {
    std::vector<QPointer<QWidget>> windows;
};

ShownWindows::ShownWindows() : noted_(std::make_unique<Noted>()) {
    if (!on_x_display()) return;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && !window->isMinimized() && window->testAttribute(Qt::WA_WState_Created))
            noted_->windows.emplace_back(window);
}

ShownWindows::~ShownWindows() = default;
ShownWindows::ShownWindows(ShownWindows&&) noexcept = default;
ShownWindows& ShownWindows::operator=(ShownWindows&&) noexcept = default;

std::vector<uint32_t> ShownWindows::AskedToHide() const {
    std::vector<uint32_t> hiding;
    for (const QPointer<QWidget>& window : noted_->windows)
        if (window && (!window->isVisible() || window->isMinimized()))
            hiding.push_back(static_cast<uint32_t>(window->winId()));
    return hiding;
}

std::vector<uint32_t> WaitUntilUnmapped(const std::vector<uint32_t>& windows, std::chrono::milliseconds bound) {
    if (windows.empty()) return {};
    const auto deadline = std::chrono::steady_clock::now() + bound;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return {};
    }
    std::unordered_set<xcb_window_t> watched;
    // Watched before the states are read: an unmapping after the read comes as an event.
    watch_chains(connection, windows, watched);
    std::vector<uint32_t> shown = still_viewable(connection, windows);
    while (!shown.empty() && !xcb_connection_has_error(connection)) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        bool came = false;
        const bool reparented = take_events(connection, came);
        if (!came) {
            pollfd wait{xcb_get_file_descriptor(connection), POLLIN, 0};
            poll(&wait, 1, static_cast<int>(left.count()) + 1);
            continue;
        }
        if (reparented) watch_chains(connection, windows, watched);
        shown = still_viewable(connection, windows);
    }
    xcb_disconnect(connection);
    return shown;
}

}  // namespace UiLib
