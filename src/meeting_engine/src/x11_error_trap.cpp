#include "x11_error_trap.h"

#include <mutex>
#include <unordered_map>

namespace qelconf {
namespace {

std::mutex watched_lock;
std::unordered_map<Display*, int> watched;  // display -> its first error since the last settle
XErrorHandler previous = nullptr;            // set under the lock before any error can reach us

int on_error(Display* display, XErrorEvent* error) {
    XErrorHandler others = nullptr;
    {
        std::lock_guard<std::mutex> hold(watched_lock);
        const auto found = watched.find(display);
        if (found != watched.end()) {
            if (found->second == Success) found->second = error->error_code;
            return 0;
        }
        others = previous;
    }
    return others ? others(display, error) : 0;
}

}  // namespace

std::unique_ptr<x11_error_trap> x11_error_trap::open() {
    Display* display = XOpenDisplay(nullptr);
    if (!display) return nullptr;
    std::lock_guard<std::mutex> hold(watched_lock);
    // The handler of the process is replaced once: swapping it around each request would race
    // with the other threads that use Xlib.
    if (!previous) previous = XSetErrorHandler(on_error);
    watched[display] = Success;
    return std::unique_ptr<x11_error_trap>(new x11_error_trap(display));
}

x11_error_trap::~x11_error_trap() {
    XSync(display_, False);
    {
        std::lock_guard<std::mutex> hold(watched_lock);
        watched.erase(display_);
        // With the last display the handler goes back: the engine's library may be unloaded
        // with the conference module, and Xlib would then call into unmapped code. A handler
        // someone set after ours stays theirs.
        if (watched.empty() && previous) {
            const XErrorHandler current = XSetErrorHandler(previous);
            if (current == on_error)
                previous = nullptr;
            else
                XSetErrorHandler(current);
        }
    }
    XCloseDisplay(display_);
}

int x11_error_trap::settle() {
    XSync(display_, False);
    std::lock_guard<std::mutex> hold(watched_lock);
    int& first = watched[display_];
    const int code = first;
    first = Success;
    return code;
}

}  // namespace qelconf
