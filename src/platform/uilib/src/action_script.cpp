/*
 * Animates a control's background image by changing the source rectangle in its image description,
 * one frame per timer tick. A mouse event reaches on_event, which looks up the named groups and
 * passes those for that event to start_group. That makes one run per action, and each run then
 * goes through advance, show and set_timer until advance reports its end. Ticks find their run by
 * timer id, not by position, because the list can change while a frame is shown.
 */
#include "action_script.h"

#include <algorithm>

#include "attributes.h"
#include "uilib/control.h"
#include "uilib/paint_manager.h"

namespace UiLib::detail {

namespace {

// Empty pieces are dropped: "enter||leave" gives two names. A missing bar counts as the end of the
// text, so start then passes size() and the loop ends.
std::vector<std::wstring> split_names(const std::wstring& action) {
    std::vector<std::wstring> names;
    size_t start = 0;
    while (start <= action.size()) {
        const size_t bar = std::min(action.find(L'|', start), action.size());
        if (bar > start) {
            names.push_back(action.substr(start, bar - start));
        }
        start = bar + 1;
    }
    return names;
}

// The product is formed in long long so that it cannot overflow int. From 0 to 100, step 1 of 3
// gives 33 and step 3 gives exactly 100; steps must not be 0.
int between(int a, int b, int step, int steps) {
    return static_cast<int>(a + (static_cast<long long>(b) - a) * step / steps);
}

// A value taken from read_pair lacks the quote that enclosed it, so one of the two kinds fits and
// the result can be read back.
std::wstring quoted(const std::wstring& value) {
    const wchar_t quote = value.find(L'\'') == std::wstring::npos ? L'\'' : L'"';
    return quote + value + quote;
}

}  // namespace

bool ActionGroups::add_action(const std::wstring& name, const PropertyAction& action) {
    auto it = groups_.find(name);
    if (it == groups_.end()) {
        return false;
    }
    it->second.actions.push_back(action);
    return true;
}

const ActionGroup* ActionGroups::find(const std::wstring& name) const {
    auto it = groups_.find(name);
    return it == groups_.end() ? nullptr : &it->second;
}

std::wstring with_image_source(const std::wstring& image, const RECT& source) {
    if (image.find_first_not_of(L" \t") == std::wstring::npos) {
        return image;
    }
    const std::wstring rect = std::to_wstring(source.left) + L"," + std::to_wstring(source.top) + L"," +
                              std::to_wstring(source.right) + L"," + std::to_wstring(source.bottom);
    std::wstring out;
    size_t pos = 0;
    std::wstring key;
    std::wstring value;
    // Text that does not start with a pair is taken whole as a file name, less its outer blanks.
    if (!read_pair(image, pos, key, value)) {
        const size_t first = image.find_first_not_of(L" \t");
        const size_t last = image.find_last_not_of(L" \t");
        return L"file=" + quoted(image.substr(first, last - first + 1)) + L" source='" + rect + L"'";
    }
    do {
        // The old source is left out and the new one goes last; other pairs keep their order.
        if (key != L"source") {
            out += (out.empty() ? L"" : L" ") + key + L"=" + quoted(value);
        }
    } while (read_pair(image, pos, key, value));
    return out + L" source='" + rect + L"'";
}

ActionPlayer::ActionPlayer(CControlUI& control, std::wstring action, CPaintManagerUI* groups)
    : control_(control), names_(split_names(action)), groups_(groups) {}

void ActionPlayer::on_event(int type) {
    // This choice is for finding groups only; timers go through the control's own manager.
    CPaintManagerUI* manager = groups_ ? groups_ : control_.GetManager();
    if (!manager) {
        return;
    }
    for (const std::wstring& name : names_) {
        const ActionGroup* group = manager->FindActionScriptGroup(name.c_str());
        if (group && group->event == type) {
            start_group(name, *group);
        }
    }
}

void ActionPlayer::start_group(const std::wstring& name, const ActionGroup& group) {
    // Goes backwards so that erasing does not shift runs still to be checked. The group's own runs
    // stop too, so a repeated event restarts it instead of doubling it.
    for (size_t i = runs_.size(); i-- > 0;) {
        if (group.exclusive || runs_[i].group == name) {
            kill_timer(runs_[i]);
            runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    for (const PropertyAction& action : group.actions) {
        Run run;
        run.group = name;
        run.action = action;
        // Two reversals cancel out.
        run.reverse = action.reverse != group.reverse;
        run.loop_group = group.loop;
        run.interval_ms = group.interval_ms;
        // Whole steps only: 100 ms at 30 ms gives 3. With 0 steps the run shows just its end
        // rectangle.
        run.steps = action.step_ms > 0 ? action.total_ms / action.step_ms : 0;
        run.timer = CPaintManagerUI::GetNewUniqueTimerId();
        const int wait = group.delay_ms + action.delay_ms;
        if (wait > 0 ? set_timer(run, wait) : advance(run)) {
            runs_.push_back(run);
        }
    }
}

bool ActionPlayer::on_timer(UINT timer_id) {
    for (size_t i = 0; i < runs_.size(); ++i) {
        if (runs_[i].timer == timer_id) {
            // Works on a copy, as a reference into runs_ could dangle if the list changes during
            // advance.
            Run run = runs_[i];
            const bool going = advance(run);
            // Showing a frame may have stopped or restarted runs: find this one again.
            for (size_t j = 0; j < runs_.size(); ++j) {
                if (runs_[j].timer == timer_id) {
                    if (going) {
                        runs_[j] = run;
                    } else {
                        kill_timer(run);
                        runs_.erase(runs_.begin() + static_cast<std::ptrdiff_t>(j));
                    }
                    break;
                }
            }
            return true;
        }
    }
    return false;
}

void ActionPlayer::stop_all() {
    for (const Run& run : runs_) {
        kill_timer(run);
    }
    runs_.clear();
}

// With 4 steps, five calls show frames 0 to 4 and the sixth ends the round.
bool ActionPlayer::advance(Run& run) {
    if (run.step == run.steps) {
        // The tick after the last frame ends the round.
        if (run.action.restore) {
            show(run, 0);
        }
        if (run.action.loop) {
            run.step = 0;
            show(run, 0);
            return set_timer(run, run.action.step_ms);
        }
        if (run.loop_group) {
            // Back to waiting, so the tick after the pause shows frame 0 as at a first start.
            run.step = -1;
            return set_timer(run, run.interval_ms);
        }
        return false;
    }
    ++run.step;
    show(run, run.step);
    return set_timer(run, run.action.step_ms);
}

void ActionPlayer::show(const Run& run, int step) {
    // Reversing swaps the ends: left from 0 to 40 in 4 steps, reversed, is 30 at step 1.
    const RECT& a = run.reverse ? run.action.to : run.action.from;
    const RECT& b = run.reverse ? run.action.from : run.action.to;
    RECT rc = b;
    if (run.steps > 0) {
        rc = RECT{between(a.left, b.left, step, run.steps), between(a.top, b.top, step, run.steps),
                  between(a.right, b.right, step, run.steps), between(a.bottom, b.bottom, step, run.steps)};
    }
    const std::wstring image = control_.GetBkImage().str();
    if (!image.empty()) {
        control_.SetBkImage(with_image_source(image, rc).c_str());
    }
}

bool ActionPlayer::set_timer(const Run& run, int ms) {
    CPaintManagerUI* manager = control_.GetManager();
    return manager && manager->SetTimer(&control_, run.timer, static_cast<UINT>(ms));
}

void ActionPlayer::kill_timer(const Run& run) {
    if (CPaintManagerUI* manager = control_.GetManager()) {
        manager->KillTimer(&control_, run.timer);
    }
}

}  // namespace UiLib::detail
