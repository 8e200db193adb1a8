// The toast offscreen: its least time, its size rules and its closing timer.
#include "toast_msg_box.h"

#include <QTimer>
#include <gtest/gtest.h>
#include <uilib/dispatcher.h>
#include <uilib/paint_manager.h>
#include <uilib/window.h>
#include <uitest/ui_driver.h>
#include "hang_guard.h"
#include "test_folders.h"


namespace {

using qel::meetroom::ToastMsgBox;

class ToastTest : public ::testing::Test {
protected:
    void SetUp() override {
        UiLib::Dispatcher::GetMainThreadId();
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    }
    // Client size of a toast of `text` over a 600 x 400 rectangle at (100, 100).
    UiLib::SIZE size_of(const std::wstring& text) {
        ToastMsgBox toast(text, 500, UiLib::RECT{100, 100, 700, 500});
        EXPECT_NE(toast.Create(nullptr, L"", 0x96C80000u, 0, 0, 0, 0, 0), nullptr);
        const UiLib::SIZE size = toast.GetPaintManager().GetClientSize();
        const UiLib::HWND handle = toast.GetHWND();
        toast.Close(0);
        // The window closes by posted steps; the object goes with this scope.
        EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }));
        return size;
    }
};

TEST_F(ToastTest, AShortTimeStaysOneSecondAndTheTimerClosesIt) {
    EXPECT_EQ(ToastMsgBox(L"x", 500, {}).duration_ms(), 1000u);
    EXPECT_EQ(ToastMsgBox(L"x", 2000, {}).duration_ms(), 2000u);

    ToastMsgBox toast(L"已设为共享视频", 500, UiLib::RECT{100, 100, 700, 500});
    ASSERT_NE(toast.Create(nullptr, L"", 0x96C80000u, 0, 0, 0, 0, 0), nullptr);
    EXPECT_TRUE(uitest::fire_timer(toast, ToastMsgBox::close_timer));
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(toast.GetHWND()); }, 1000));
}

TEST_F(ToastTest, OneWordIsAtLeastTheSmallBoxAndALongTextWrapsWithinItsWidth) {
    const UiLib::SIZE small = size_of(L"好");
    EXPECT_EQ(small.cx, 150);
    EXPECT_EQ(small.cy, 34);
    const UiLib::SIZE wrapped = size_of(std::wstring(60, L'长'));
    EXPECT_LE(wrapped.cx, 260);
    EXPECT_GT(wrapped.cy, 34);
}

// Its own timer ends the modal loop: a guard that would close it once the floor of a wait passed
// never has to.
TEST_F(ToastTest, ShownModallyItReturnsOnceItsTimeRanOut) {
    uitest::TimerScale fast(0.001);
    bool closed_by_the_guard = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (const UiLib::HWND toast = UiLib::FindWindow(L"ToastMsgBox")) {
            closed_by_the_guard = true;
            UiLib::PostMessage(toast, UiLib::WM_CLOSE);
        }
    });
    guard.start(static_cast<int>(hang_guard::kFloor.count()));
    qel::meetroom::show_toast(nullptr, L"已设为共享视频", UiLib::RECT{0, 0, 400, 300}, 500);
    EXPECT_FALSE(closed_by_the_guard) << "the toast's time ran out without closing it";
    EXPECT_EQ(UiLib::FindWindow(L"ToastMsgBox"), nullptr);
}

}  // namespace
