#pragma once

#include <X11/Xlib.h>
#include <memory>

namespace qelconf {

// A display of our own whose X errors are learnt as results. Xlib reports errors through one
// handler for the whole process, and its default ends the process from whichever thread read the
// error; a refused request of the screen grabber (a server that will not attach our shared memory,
// a screen resized under a grab) must not end the client. The handler is installed once and takes
// the errors of these displays only; any other display's go to the handler that was there before,
// so other users of Xlib keep theirs.
class x11_error_trap {
public:
    // Opens the default display; null when there is none.
    static std::unique_ptr<x11_error_trap> open();
    ~x11_error_trap();  // waits for the server's answers, then stops taking errors and closes
    x11_error_trap(const x11_error_trap&) = delete;
    x11_error_trap& operator=(const x11_error_trap&) = delete;

    Display* display() const { return display_; }
    // Waits until the server has answered every request sent so far; the first error code the
    // display got since the last call (Success for none).
    int settle();

private:
    explicit x11_error_trap(Display* display) : display_(display) {}
    Display* display_;
};

}  // namespace qelconf
