// The container's clock of days in the plug-in: the minute timer 4013 on the main window and the
// system's resume post EVT_DATE_CHANGED by the local date; a destroyed container leaves no timer
// or message filter behind.
#include <cstdlib>
#include <uilib/paint_manager.h>
#include <uilib/window.h>
#include <uitest/ui_driver.h>

#include "interface/event_ids.h"
#include "message/dlg_msg_contain.h"
#include "message/resume_watch.h"
#include "message_fixture.h"
#include "test_helpers.h"

namespace message_test {
namespace {

using qel::message::dlg_msg_contain;

class DayChange : public MessageTest {
protected:
    void SetUp() override {
        MessageTest::SetUp();
        setenv("TZ", "CST-8", 1);
        tzset();
        container().set_clock([this] { return now_; });
    }
    void TearDown() override {
        container().set_clock([] { return std::time(nullptr); });
        unsetenv("TZ");
        tzset();
    }
    // One tick of the main window's minute timer; the number of EVT_DATE_CHANGED posted so far.
    size_t tick(std::time_t at) {
        now_ = at;
        EXPECT_TRUE(uitest::fire_timer(*UiLib::CWindowWnd::FromHandle(host().window_handle()),
                                       dlg_msg_contain::day_timer_id));
        return host().posts(qel::kx::events::EVT_DATE_CHANGED).size();
    }
    size_t resume(std::time_t at) {
        now_ = at;
        container().resume_hook()->PrepareForSleep(true);
        container().resume_hook()->PrepareForSleep(false);
        return host().posts(qel::kx::events::EVT_DATE_CHANGED).size();
    }

    std::time_t now_ = 0;
};

TEST_F(DayChange, NewDatesMidnightTicksAndResumesPostTheDateChange) {
    EXPECT_EQ(tick(local_epoch(2026, 5, 1, 9, 0)), 1u) << "a date the clock had not seen";
    EXPECT_EQ(tick(local_epoch(2026, 5, 1, 9, 1)), 1u);
    EXPECT_EQ(tick(local_epoch(2026, 5, 2, 0, 0)), 2u);
    EXPECT_EQ(tick(local_epoch(2026, 5, 2, 0, 0) + 30), 3u) << "a second tick in the minute 00:00";
    EXPECT_EQ(tick(local_epoch(2026, 5, 2, 0, 1)), 3u);
    EXPECT_EQ(resume(local_epoch(2026, 5, 4, 7, 30)), 4u) << "a resume on a later day, before any tick";
    EXPECT_EQ(tick(local_epoch(2027, 5, 1, 9, 0)), 5u) << "the same day a year on";
    const auto posted = host().posts(qel::kx::events::EVT_DATE_CHANGED);
    EXPECT_EQ(posted.front().type, qel::kx::events::type_data);
    EXPECT_EQ(posted.front().wparam, 0);
}

// A main window of its own for a container that goes before its window does.
class spare_window : public UiLib::WindowImplBase {
public:
    UiLib::LPCTSTR GetWindowClassName() const override { return L"message_spare_window"; }
    UiLib::CDuiString GetSkinFile() override {
        return L"<Window size=\"300,400\"><HorizontalLayout name=\"message\"/></Window>";
    }
    void OnFinalMessage(UiLib::HWND) override { delete this; }
};

TEST_F(DayChange, ADestroyedContainerLeavesNoTimerAndNoFilter) {
    auto* window = new spare_window;
    ASSERT_NE(window->Create(nullptr, L"spare", 0, 0), nullptr);
    UiLib::VirtualWindowBase pages(&window->GetPaintManager(), window);
    {
        dlg_msg_contain spare(&window->GetPaintManager(), window);
        ASSERT_NE(pages.AddVirtualWindow(L"message", &spare), nullptr);
        EXPECT_TRUE(uitest::fire_timer(*window, dlg_msg_contain::day_timer_id));
    }
    EXPECT_FALSE(uitest::fire_timer(*window, dlg_msg_contain::day_timer_id));
    // A tick that was already on its way reaches the window alone.
    UiLib::SendMessage(window->GetHWND(), UiLib::WM_TIMER, dlg_msg_contain::day_timer_id, 0);
    window->Close();
    EXPECT_TRUE(uitest::pump_until([] { return UiLib::FindWindows(L"message_spare_window").empty(); }, 2000));
}

}  // namespace
}  // namespace message_test
