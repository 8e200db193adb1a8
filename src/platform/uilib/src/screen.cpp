/*
 * Reports the screen and its work area, with GetScreenGeometry as the source for the metrics, work
 * area and taskbar queries. A geometry set by SetScreenGeometry wins until it is cleared, then
 * comes Qt's primary screen, then a fixed 1920x1080. The set geometry is shared state, read and
 * written under its mutex and handed out by copy.
 */
#include "uilib/screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <mutex>
#include <optional>

#include "popup_place.h"
#include "render.h"

namespace UiLib {

namespace {

struct Override {
    std::mutex mutex;
    std::optional<ScreenGeometry> geometry;
};

// A function-local static is built at its first use, so a call made during static initialisation
// elsewhere still finds it constructed.
Override& override_state() {
    static Override state;
    return state;
}

}  // namespace

// An empty result tells the caller that no geometry was set, which GetWorkArea cannot express.
std::optional<RECT> detail::work_area_override() {
    Override& state = override_state();
    std::lock_guard lock(state.mutex);
    if (!state.geometry) {
        return std::nullopt;
    }
    return state.geometry->work_area;
}

ScreenGeometry GetScreenGeometry() {
    {
        // The lock lives in this inner block only, so it is released before Qt is asked.
        Override& state = override_state();
        std::lock_guard lock(state.mutex);
        if (state.geometry) {
            return *state.geometry;
        }
    }
    if (QGuiApplication::instance()) {
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            return {detail::to_rect(screen->geometry()), detail::to_rect(screen->availableGeometry())};
        }
    }
    const RECT whole{0, 0, 1920, 1080};
    return {whole, whole};
}

void SetScreenGeometry(const RECT& screen, const RECT& workArea) {
    Override& state = override_state();
    std::lock_guard lock(state.mutex);
    state.geometry = ScreenGeometry{screen, workArea};
}

void ClearScreenGeometry() {
    Override& state = override_state();
    std::lock_guard lock(state.mutex);
    state.geometry.reset();
}

int GetSystemMetrics(int index) {
    const RECT screen = GetScreenGeometry().screen;
    switch (index) {
        case SM_CXSCREEN:
            return screen.right - screen.left;
        case SM_CYSCREEN:
            return screen.bottom - screen.top;
        default:
            return 0;
    }
}

bool GetWorkArea(RECT* rc) {
    if (!rc) {
        return false;
    }
    *rc = GetScreenGeometry().work_area;
    return true;
}

// Takes the widest strip between the screen's edges and the work area. For a 1920x1080 screen with
// a work area from y = 30 to 1040, the bottom strip (40) beats the top one (30), giving {0, 1040,
// 1920, 1080}.
bool GetTaskbarRect(RECT* rc) {
    if (!rc) {
        return false;
    }
    const auto [s, w] = GetScreenGeometry();
    struct Strip {
        int width;
        RECT rect;
    };
    // The bottom first: a tie goes to where most desktops keep their panel.
    const Strip strips[] = {
        {s.bottom - w.bottom, {s.left, w.bottom, s.right, s.bottom}},
        {w.top - s.top, {s.left, s.top, s.right, w.top}},
        {w.left - s.left, {s.left, s.top, w.left, s.bottom}},
        {s.right - w.right, {w.right, s.top, s.right, s.bottom}},
    };
    const Strip* widest = &strips[0];
    for (const Strip& strip : strips) {
        // Strictly greater, so that the earlier strip keeps a tie.
        if (strip.width > widest->width) {
            widest = &strip;
        }
    }
    // With no strip the caller still gets a rectangle, of zero height along the bottom edge,
    // together with false.
    if (widest->width <= 0) {
        *rc = RECT{s.left, s.bottom, s.right, s.bottom};
        return false;
    }
    *rc = widest->rect;
    return true;
}

}  // namespace UiLib
