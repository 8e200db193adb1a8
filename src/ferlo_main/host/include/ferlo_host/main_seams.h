#pragma once

#include <functional>

namespace ferlo {

// The main window's calls into the tray tool and the screen capture, set by those parts when
// they are loaded (tests set their own). An empty one is a part that is not there: its call does
// nothing (`pending_count` counts 0).
struct main_seams {
    std::function<int()> pending_count;
    std::function<void()> open_first;
    std::function<void(bool)> set_remind;
    std::function<void(bool)> set_alarm_closed;
    std::function<void()> start_capture;
};

// UI thread only.
main_seams& seams();

}  // namespace ferlo
