#pragma once

#include <functional>

namespace ferlo {

// The main window's calls into the tray tool and the screen capture. They reach the process's
// `tray_tool` and the common dialogs' capture by default; tests set their own. An empty one is a
// part that is not there: its call does nothing (`pending_count` counts 0).
struct main_seams {
    std::function<int()> pending_count;
    std::function<void()> open_first;
    std::function<void(bool)> set_remind;
    std::function<void(bool)> set_alarm_closed;
    std::function<void()> start_capture;
};

// The tray tool's calls and the capture of the common dialogs plug-in (when it is loaded).
main_seams default_seams();

// UI thread only; starts as default_seams().
main_seams& seams();

}  // namespace ferlo
