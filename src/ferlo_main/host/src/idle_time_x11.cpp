// The X server's idle time, through its screen-saver extension. Apart from the other idle code:
// Xlib's macros (KeyPress, None, Status) clash with the toolkit's names.
#include <QCoreApplication>
#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <mutex>

#include "ferlo_host/idle_time.h"

namespace ferlo {

namespace {

// The X server's own connection for the query, opened once; null elsewhere or when refused.
Display* x_display() {
    static Display* const display = [] {
        const bool x11 = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
                         QGuiApplication::platformName() == QLatin1String("xcb");
        return x11 ? XOpenDisplay(nullptr) : nullptr;
    }();
    return display;
}

}  // namespace

std::optional<uint64_t> x_server_idle_milliseconds() {
    Display* display = x_display();
    if (!display) return std::nullopt;
    static std::mutex query_lock;
    std::lock_guard guard(query_lock);
    int event_base = 0;
    int error_base = 0;
    if (!XScreenSaverQueryExtension(display, &event_base, &error_base)) return std::nullopt;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info) return std::nullopt;
    std::optional<uint64_t> idle;
    if (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) idle = info->idle;
    XFree(info);
    return idle;
}

}  // namespace ferlo
