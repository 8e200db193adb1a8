/*
 * Finds a place for a new window where it does not exactly cover another one. shown_window_corners
 * collects the corners of this process's visible windows and, on X, of the root's viewable
 * children; clear_of_others then steps the wanted corner diagonally until it is free, the area
 * ends or the steps run out.
 */
#include "window_cascade.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <xcb/xcb.h>

namespace UiLib::detail {

namespace {

constexpr int kStep = 24;
// At most 8 steps of 24 pixels, so a window moves no further than 192 pixels each way.
constexpr int kMostSteps = 8;
constexpr int kNear = 4;
// A screen shows far fewer windows; the rest of a longer list is not looked at.
constexpr int kMostWindows = 1024;

// Both axes must be near: against a corner at 100,100, 104,104 is taken and 105,100 is free.
bool taken_at(QPoint corner, const std::vector<QPoint>& taken) {
    for (const QPoint& other : taken)
        if (std::abs(other.x() - corner.x()) <= kNear && std::abs(other.y() - corner.y()) <= kNear) return true;
    return false;
}

// The mapped children of the X root: the other clients' windows (or their frames, under a window
// manager), in device pixels.
std::vector<QPoint> x_window_corners() {
    std::vector<QPoint> corners;
    int screen_number = 0;
    // A connection of its own, closed before returning. A failed one is still an object that has
    // to be disconnected.
    xcb_connection_t* connection = xcb_connect(nullptr, &screen_number);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return corners;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Walks to the screen the display name selects; the root window belongs to that screen.
    for (int i = 0; i < screen_number && screens.rem; ++i) xcb_screen_next(&screens);
    if (screens.rem) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, screens.data->root), nullptr);
        const int count = tree ? std::min(xcb_query_tree_children_length(tree), kMostWindows) : 0;
        const xcb_window_t* children = tree ? xcb_query_tree_children(tree) : nullptr;
        std::vector<xcb_get_window_attributes_cookie_t> states;
        std::vector<xcb_get_geometry_cookie_t> places;
        // All requests are sent before the first reply is awaited, which spares a round trip for
        // each window.
        for (int i = 0; i < count; ++i) {
            states.push_back(xcb_get_window_attributes(connection, children[i]));
            places.push_back(xcb_get_geometry(connection, children[i]));
        }
        for (int i = 0; i < count; ++i) {
            xcb_get_window_attributes_reply_t* state = xcb_get_window_attributes_reply(connection, states[i], nullptr);
            xcb_get_geometry_reply_t* place = xcb_get_geometry_reply(connection, places[i], nullptr);
            // A window closed in the meantime gives a null reply and is skipped; free accepts
            // null.
            if (state && place && state->map_state == XCB_MAP_STATE_VIEWABLE) corners.emplace_back(place->x, place->y);
            free(state);
            free(place);
        }
        free(tree);
    }
    xcb_disconnect(connection);
    return corners;
}

}  // namespace

// For example, wanted 100,100 with 102,99 and 124,124 taken goes to 124,124 and then to 148,148.
QPoint clear_of_others(QPoint wanted, QSize size, const QRect& area, const std::vector<QPoint>& taken) {
    QPoint corner = wanted;
    for (int step = 0; step < kMostSteps && taken_at(corner, taken); ++step) {
        const QPoint next = corner + QPoint(kStep, kStep);
        // The last corner that fits is kept, even if it is taken.
        if (!area.contains(QRect(next, size))) break;
        corner = next;
    }
    return corner;
}

std::vector<QPoint> shown_window_corners(const QWidget& window) {
    std::vector<QPoint> corners;
    for (const QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && other->isVisible()) corners.push_back(other->frameGeometry().topLeft());
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        // X reports device pixels: at a ratio of 1.5, 300 becomes 200. A window listed twice does
        // no harm to the search.
        const qreal ratio = window.devicePixelRatioF();
        for (const QPoint& device : x_window_corners())
            corners.emplace_back(static_cast<int>(std::lround(device.x() / ratio)),
                                 static_cast<int>(std::lround(device.y() / ratio)));
    }
    return corners;
}

}  // namespace UiLib::detail
