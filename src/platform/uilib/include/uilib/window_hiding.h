#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "uilib/export.h"

// Waiting until windows asked to hide are really gone from the screen. On X a minimised window is
// unmapped by the window manager, at its own pace: a screen grab made before that shows it. The
// window system's word counts, not a pause: the X server says when each window is unmapped.
namespace UiLib {

// The process's top-level windows shown at the moment it was made. Made and asked on the UI thread.
class UILIB_API ShownWindows {
public:
    ShownWindows();
    ~ShownWindows();
    ShownWindows(ShownWindows&&) noexcept;
    ShownWindows& operator=(ShownWindows&&) noexcept;

    // The X windows of those that were asked since to hide (minimised or hidden): none off an X
    // display, where nothing can be waited for.
    std::vector<uint32_t> AskedToHide() const;

private:
    struct Noted;
    std::unique_ptr<Noted> noted_;
};

// Waits on the X server's events until none of `windows` is viewable any more (unmapped, under
// an unmapped window such as its manager's frame, or gone), or `bound` has passed; the windows
// still viewable then (none: all were hidden in time). Any thread: it opens its own connection to
// the display. Without a display it waits for nothing and answers none.
UILIB_API std::vector<uint32_t> WaitUntilUnmapped(const std::vector<uint32_t>& windows,
                                                  std::chrono::milliseconds bound);

}  // namespace UiLib
