/*
 * Checks that timers of a control and of a native window tick, stop and are refused as they
 * should. The tests open a skinned window, start timers through its paint manager or SetTimer, and
 * then either pump events under a shortened time scale or fire a timer directly by its id. Ticks
 * are observed through the button's OnEvent handler, the window's message hook and the recorded
 * "timer" notifications.
 */
#include <QElapsedTimer>
#include <climits>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

const wchar_t* kOneButton =
    L"<Window size=\"100,40\"><HorizontalLayout><Button name=\"b\"/></HorizontalLayout></Window>";

// The "timer" notifications of the window's control `name` with their ids.
int timer_notifications(const SkinWindow& window, const std::wstring& name) {
    return window.count(L"timer", name);
}

}  // namespace

using TimerTest = UiTest;

TEST_F(TimerTest, AControlTimerOfSecondsRunsInMillisecondsUnderTheDriversScale) {
    SkinWindow window(kOneButton);
    window.open();
    auto* button = window.find<CControlUI>(L"b");
    UINT_PTR seenId = 0;
    button->OnEvent += [&](void* param) {
        auto* event = static_cast<TEventUI*>(param);
        if (event->Type == UIEVENT_TIMER) {
            seenId = event->wParam;
        }
        return true;
    };
    uitest::TimerScale scale(0.001);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(window.GetPaintManager().SetTimer(button, 30000, 4000));
    // At scale 0.001 the 4000 ms period becomes about 4 ms, so two ticks fit well inside the
    // limit; unscaled, even the first would come after 4 s.
    ASSERT_TRUE(uitest::pump_until([&] { return timer_notifications(window, L"b") >= 2; }, 2000));
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_EQ(seenId, 30000u) << "UIEVENT_TIMER carries the id";
    EXPECT_TRUE(window.GetPaintManager().KillTimer(button, 30000));
    // The second kill returns false because the first already removed the id.
    EXPECT_FALSE(window.GetPaintManager().KillTimer(button, 30000));
}

TEST_F(TimerTest, TheDriverFiresRunningWindowAndControlTimersByIdAtOnce) {
    SkinWindow window(kOneButton);
    const HWND hwnd = window.open();
    auto* button = window.find<CControlUI>(L"b");
    std::vector<WPARAM> windowTicks;
    window.on_message = [&](UINT msg, WPARAM wParam, LPARAM, bool& handled) {
        if (msg == WM_TIMER) {
            windowTicks.push_back(wParam);
        }
        // The hook only records ids; clearing handled leaves the message to the window's own
        // processing.
        handled = false;
        return LRESULT{0};
    };
    EXPECT_FALSE(uitest::fire_timer(*button, 4004)) << "not running";
    EXPECT_FALSE(uitest::fire_timer(window, 4003)) << "not running";

    ASSERT_TRUE(window.GetPaintManager().SetTimer(button, 4004, 4000));
    ASSERT_TRUE(SetTimer(hwnd, 4003, 4000));
    EXPECT_TRUE(uitest::fire_timer(*button, 4004));
    EXPECT_TRUE(uitest::fire_timer(window, 4003));
    EXPECT_EQ(timer_notifications(window, L"b"), 1);
    // No time scale applies here, so these ticks come from fire_timer and not from the 4000 ms
    // periods. The control's id 4004 must not appear among the window's own WM_TIMER ids.
    EXPECT_EQ(windowTicks, std::vector<WPARAM>{4003});

    KillTimer(hwnd, 4003);
    window.GetPaintManager().KillTimer(button);
    EXPECT_FALSE(uitest::fire_timer(*button, 4004));
    EXPECT_FALSE(uitest::fire_timer(window, 4003));
}

TEST_F(TimerTest, ATimerThatKillsItselfInItsTickFiresOnce) {
    SkinWindow window(kOneButton);
    window.open();
    auto* button = window.find<CControlUI>(L"b");
    CPaintManagerUI& manager = window.GetPaintManager();
    button->OnEvent += [&](void* param) {
        auto* event = static_cast<TEventUI*>(param);
        if (event->Type == UIEVENT_TIMER) {
            // Kills the timer while its own tick is still being delivered.
            manager.KillTimer(button, static_cast<UINT>(event->wParam));
        }
        return true;
    };
    uitest::TimerScale scale(0.001);
    ASSERT_TRUE(manager.SetTimer(button, 7, 1000));
    ASSERT_TRUE(uitest::pump_until([&] { return timer_notifications(window, L"b") > 0; }));
    // Its next tick would have been due a millisecond after the first.
    ASSERT_TRUE(uitest::pump_past_timer(20));
    EXPECT_EQ(timer_notifications(window, L"b"), 1);
}

TEST_F(TimerTest, TimersEndWithTheirControlAndRefusePeriodsBeyondTheLongestWait) {
    SkinWindow window(
        L"<Window size=\"100,40\"><HorizontalLayout name=\"row\"><Button name=\"b\"/></HorizontalLayout></Window>");
    window.open();
    CPaintManagerUI& manager = window.GetPaintManager();
    auto* button = window.find<CControlUI>(L"b");
    // The cast comes before the addition so that it is done unsigned: 2147483647 + 1 gives
    // 2147483648 instead of overflowing an int.
    EXPECT_FALSE(manager.SetTimer(button, 1, static_cast<UINT>(INT_MAX) + 1u));
    EXPECT_FALSE(manager.SetTimer(nullptr, 1, 10));

    uitest::TimerScale scale(0.001);
    ASSERT_TRUE(manager.SetTimer(button, 1, 1000));
    // Removing the button deletes it, so the pointer must not be used afterwards; the later count
    // goes by name.
    window.find<CContainerUI>(L"row")->Remove(button);
    ASSERT_TRUE(uitest::pump_past_timer(20));
    EXPECT_EQ(timer_notifications(window, L"b"), 0) << "the deleted control's timer is gone";

    const UINT first = CPaintManagerUI::GetNewUniqueTimerId();
    EXPECT_NE(CPaintManagerUI::GetNewUniqueTimerId(), first);
}
