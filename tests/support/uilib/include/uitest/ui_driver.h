#pragma once

#include <QEvent>
#include <QImage>
#include <functional>
#include <string>
#include <uilib/uilib.h>

// Drives toolkit windows from tests on the UI thread (the test's main thread).
namespace uitest {

// Runs the UI loop until `done` is true or `timeoutMs` passed; returns `done()`.
bool pump_until(const std::function<bool()>& done, int timeoutMs = 5000);
// Runs the UI loop for `ms` milliseconds.
void pump_for(int ms);
// Takes back an application quit a case asked for (a window's `Exit`): once asked, every later
// loop of the process returns at once, so a later case's modal windows would never run.
void take_back_quit();
// Runs the UI loop until a task posted to the UI thread now has run, so that every task posted
// before it (a click's posted step, say) has run too; false when it did not come in time.
bool pump_posted(int timeoutMs = 5000);
// Runs the UI loop until every paint asked for before it (a widget's update, or one a posted task
// asks for) has run; false when it did not come in time. A check that no further paint came waits
// for this.
bool pump_paints(int timeoutMs = 5000);
// Runs the UI loop until a timer of `ms` milliseconds started now has fired, so that every timer
// due before it (a scaled window or control timer) has fired too; false when it did not come in
// time. A check that a shorter timer's work did not happen waits for this.
bool pump_past_timer(int ms, int timeoutMs = 5000);

// One mouse event at a client point: MouseMove, or a left-button MouseButtonPress/Release.
void mouse_at(UiLib::CWindowWnd& window, QEvent::Type type, UiLib::POINT pt);
// The same with another button (Qt::RightButton ...); MouseButtonDblClick is the second press
// of a double click.
void mouse_button_at(UiLib::CWindowWnd& window, QEvent::Type type, UiLib::POINT pt, Qt::MouseButton which);
// A double click: a click, then the second press as a double click and its release.
void double_click_at(UiLib::CWindowWnd& window, UiLib::POINT pt);
// A right click (move, press, release).
void right_click_at(UiLib::CWindowWnd& window, UiLib::POINT pt);
// One press and release of a key (a Qt::Key value) to the window, with modifiers held.
void press_key(UiLib::CWindowWnd& window, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// A left click (move, press, release) at a client point of the window.
bool click_at(UiLib::CWindowWnd& window, UiLib::POINT pt);
// A left press and release at a client point delivered to the native window, as the windowing
// system delivers them: an open popup sees the press and closes when it lies outside it.
bool system_click_at(UiLib::CWindowWnd& window, UiLib::POINT pt);
// A left click at the centre of the named control; false when there is none.
bool click(UiLib::CWindowWnd& window, UiLib::CPaintManagerUI& manager, const wchar_t* name);
// Key presses carrying `text`; '\r' is Enter and '\b' Backspace.
void type_text(UiLib::CWindowWnd& window, const std::wstring& text);

// Timer driver. While a TimerScale lives, every window and control timer set runs with its
// period times `factor` (0.001 runs a timer of 4 s in 4 ms).
class TimerScale {
public:
    explicit TimerScale(double factor);
    ~TimerScale();
    TimerScale(const TimerScale&) = delete;
    TimerScale& operator=(const TimerScale&) = delete;

private:
    double previous_;
};
// One tick of a running window or control timer now, without waiting for it; false when that
// timer is not running.
bool fire_timer(UiLib::CWindowWnd& window, UiLib::UINT_PTR id);
bool fire_timer(UiLib::CControlUI& control, UiLib::UINT id);

// The window as drawn now, and the same written to a PNG file.
QImage grab(UiLib::CWindowWnd& window);
bool grab_png(UiLib::CWindowWnd& window, const std::string& path);

}  // namespace uitest
