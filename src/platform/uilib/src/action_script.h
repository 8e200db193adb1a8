#pragma once

#include <map>
#include <string>
#include <vector>

#include "uilib/types.h"

namespace UiLib {
class CControlUI;
class CPaintManagerUI;
}  // namespace UiLib

namespace UiLib::detail {

// Steps one attribute of a control property from one value to another: a frame every `step_ms`
// for `total_ms` (total_ms / step_ms steps after the first frame).
struct PropertyAction {
    RECT from;
    RECT to;
    int step_ms = 0;
    int total_ms = 0;
    int delay_ms = 0;
    bool loop = false;     // after the last frame, again from the first
    bool reverse = false;  // plays from `to` back to `from`
    bool restore = false;  // once done, back to the first frame
};

// The actions a control's action text starts together on one mouse event.
struct ActionGroup {
    int event = 0;  // UIEVENT_MOUSEENTER or UIEVENT_MOUSELEAVE
    int delay_ms = 0;
    int interval_ms = 0;  // the pause before a looping group plays again
    bool loop = false;
    bool reverse = false;    // reverses every action of the group
    bool exclusive = false;  // starting it stops the control's other groups
    std::vector<PropertyAction> actions;
};

// A paint manager's groups by name.
class ActionGroups {
public:
    // A group added again under its name starts afresh (settings replaced, no actions).
    void add_group(const std::wstring& name, ActionGroup group) { groups_[name] = std::move(group); }
    bool add_action(const std::wstring& name, const PropertyAction& action);
    const ActionGroup* find(const std::wstring& name) const;

private:
    std::map<std::wstring, ActionGroup> groups_;
};

// Plays the groups named by one control's action text ("enter|leave") on its mouse events, each
// action under a control timer of its own.
class ActionPlayer {
public:
    ActionPlayer(CControlUI& control, std::wstring action, CPaintManagerUI* groups);
    ActionPlayer(const ActionPlayer&) = delete;
    ActionPlayer& operator=(const ActionPlayer&) = delete;

    void on_event(int type);
    // True when the tick belongs to one of the player's actions (it has been handled then).
    bool on_timer(UINT timer_id);
    void stop_all();

private:
    struct Run {
        std::wstring group;
        PropertyAction action;
        bool reverse = false;
        bool loop_group = false;
        int interval_ms = 0;
        int steps = 0;
        int step = -1;  // -1 while waiting for the first frame
        UINT timer = 0;
    };

    void start_group(const std::wstring& name, const ActionGroup& group);
    // Shows the run's next frame and sets the timer for the one after; false when it ended.
    bool advance(Run& run);
    void show(const Run& run, int step);
    bool set_timer(const Run& run, int ms);
    void kill_timer(const Run& run);

    CControlUI& control_;
    std::vector<std::wstring> names_;
    CPaintManagerUI* groups_;
    std::vector<Run> runs_;
};

// The image description with its source rectangle set to `source` (a bare file name becomes
// file='...'); an empty description stays empty.
std::wstring with_image_source(const std::wstring& image, const RECT& source);

}  // namespace UiLib::detail
