// The X server's idle time, through its screen-saver extension. Apart from the other idle code:
// Xlib's macros (KeyPress, None, Status) clash with the toolkit's names.
#include <QCoreApplication>
#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <dlfcn.h>
#include <mutex>

#include "ferlo_host/idle_time.h"

namespace ferlo {

namespace {

// The extension's library, opened with the first query instead of linked (the program would map
// it at every start, also where the display is not X); it stays loaded.
struct ScreenSaver {
    decltype(&XScreenSaverQueryExtension) query_extension = nullptr;
    decltype(&XScreenSaverAllocInfo) alloc_info = nullptr;
    decltype(&XScreenSaverQueryInfo) query_info = nullptr;
};

// The X server's own connection for the query and the extension's functions, had once; null
// elsewhere or when either is refused.
struct XIdleSource {
    Display* display = nullptr;
    ScreenSaver functions;
};

const XIdleSource* x_idle_source() {
    static const XIdleSource* const source = []() -> const XIdleSource* {
        const bool x11 = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
                         QGuiApplication::platformName() == QLatin1String("xcb");
        if (!x11) return nullptr;
        void* library = dlopen("libXss.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!library) return nullptr;
        static XIdleSource found;
        found.functions.query_extension =
            reinterpret_cast<decltype(&XScreenSaverQueryExtension)>(dlsym(library, "XScreenSaverQueryExtension"));
        found.functions.alloc_info =
            reinterpret_cast<decltype(&XScreenSaverAllocInfo)>(dlsym(library, "XScreenSaverAllocInfo"));
        found.functions.query_info =
            reinterpret_cast<decltype(&XScreenSaverQueryInfo)>(dlsym(library, "XScreenSaverQueryInfo"));
        if (!found.functions.query_extension || !found.functions.alloc_info || !found.functions.query_info)
            return nullptr;
        found.display = XOpenDisplay(nullptr);
        return found.display ? &found : nullptr;
    }();
    return source;
}

}  // namespace

std::optional<uint64_t> x_server_idle_milliseconds() {
    const XIdleSource* source = x_idle_source();
    if (!source) return std::nullopt;
    static std::mutex query_lock;
    std::lock_guard guard(query_lock);
    Display* display = source->display;
    int event_base = 0;
    int error_base = 0;
    if (!source->functions.query_extension(display, &event_base, &error_base)) return std::nullopt;
    XScreenSaverInfo* info = source->functions.alloc_info();
    if (!info) return std::nullopt;
    std::optional<uint64_t> idle;
    if (source->functions.query_info(display, DefaultRootWindow(display), info)) idle = info->idle;
    XFree(info);
    return idle;
}

}  // namespace ferlo
