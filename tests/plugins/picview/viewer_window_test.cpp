/*
 * These tests follow the viewer's window through its life: the size it takes for a picture, the
 * opens that are refused, closing and opening again, and dragging. The window object outlives the
 * system window it controls, so the tests ask IsWindow about its handle to learn whether a window
 * is open. Closing finishes only while events are being handled, which is why its result is
 * awaited with pump_until.
 */
#include <QWidget>
#include <gtest/gtest.h>
#include <uitest/ui_driver.h>

#include "picture_files.h"
#include "picview_fixture.h"

using ViewerWindowTest = PicviewTest;

TEST_F(ViewerWindowTest, TheWindowTakesTheSkinsMinimumOrTheWorkAreaLess20) {
    ASSERT_TRUE(picture_files::write_png(file("small.png"), 300, 200, Qt::darkGreen));
    ASSERT_TRUE(open_and_wait(file("small.png")));
    // The minimum comes from the loaded skin, so the test holds for a skin with other numbers as
    // long as 300 x 200 fits within it.
    const UiLib::SIZE smallest = window()->GetPaintManager().GetMinInfo();
    EXPECT_EQ(client_size(), smallest);

    // Qt's offscreen screen holds no window larger than itself: the size asked for is checked.
    ASSERT_TRUE(picture_files::write_png(file("large.png"), 3000, 2000, Qt::darkBlue));
    ASSERT_TRUE(open_and_wait(file("large.png")));
    EXPECT_EQ(window()->fitted_size(), (UiLib::SIZE{1920 - 20, 1040 - 20}));
    // Fitting changes the window and not the picture's recorded size, which stays 3000 x 2000.
    EXPECT_EQ(image_ctrl()->image_size(), (UiLib::SIZE{3000, 2000}));
}

TEST_F(ViewerWindowTest, MissingAndEmptyPathsOpenNothing) {
    EXPECT_TRUE(
        viewer()->open_chat_image(file("gone.png").toStdWString().c_str(), {}, L"", L"m1", 1, 0, 0, 0, 0))
        << "a picture whose file is gone is no error";
    // Either form counts as no window: no window object yet, or one whose system window does not
    // exist.
    EXPECT_TRUE(!window() || !UiLib::IsWindow(window()->GetHWND())) << "and opens no window";
    EXPECT_FALSE(viewer()->open_chat_image(L"", {}, L"", L"m1", 1, 0, 0, 0, 0));
    EXPECT_FALSE(viewer()->open_chat_image(nullptr, {}, L"", L"m1", 1, 0, 0, 0, 0));

    // Writes a header that claims 20000 x 100, so the refusal is tested without the pixels of such
    // a picture.
    ASSERT_TRUE(picture_files::write_png_header(file("huge.png"), 20000, 100));
    EXPECT_FALSE(
        viewer()->open_chat_image(file("huge.png").toStdWString().c_str(), {}, L"", L"m1", 1, 0, 0, 0, 0))
        << "a picture beyond the viewer's bounds is refused";
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(window()->GetHWND()); }))
        << "and its window closes again";
}

TEST_F(ViewerWindowTest, EscClosesAndTheNextOpenMakesTheWindowAgain) {
    ASSERT_TRUE(picture_files::write_png(file("a.png"), 300, 200, Qt::red));
    ASSERT_TRUE(open_and_wait(file("a.png")));
    // Kept to show that the second open reuses this object: the handle's window goes, the object
    // stays valid.
    auto* first = window();
    uitest::press_key(*window(), Qt::Key_Escape);
    ASSERT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(first->GetHWND()); }));
    EXPECT_EQ(image_ctrl(), nullptr);
    ASSERT_TRUE(open_and_wait(file("a.png")));
    EXPECT_EQ(window(), first) << "one window object for the process";
    EXPECT_TRUE(UiLib::IsWindow(window()->GetHWND()));
    EXPECT_NE(find(L"btn_right"), nullptr) << "the toolbar's page is attached to the new window";
}

TEST_F(ViewerWindowTest, DraggingMovesTheWindowUnlessItIsMaximized) {
    ASSERT_TRUE(picture_files::write_png(file("small.png"), 100, 80, Qt::red));
    ASSERT_TRUE(open_and_wait(file("small.png")));
    // Gives the window a known place, so the drag by (30, 20) has to end at exactly (130, 120).
    window()->GetWidget()->move(100, 100);
    const UiLib::SIZE size = client_size();
    drag({size.cx / 2, size.cy / 2}, {size.cx / 2 + 30, size.cy / 2 + 20});
    EXPECT_EQ(window()->GetWidget()->pos(), QPoint(130, 120)) << "the picture is smaller than the view";

    const UiLib::RECT toolbar = find(L"layout_toolbar")->GetPos();
    // Moves by 10 across only, from (130, 120) to (140, 120). The toolbar's rectangle is in client
    // coordinates, so the earlier move did not make it stale.
    drag({toolbar.left + 5, toolbar.top + 5}, {toolbar.left + 15, toolbar.top + 5});
    EXPECT_EQ(window()->GetWidget()->pos(), QPoint(140, 120)) << "the toolbar is a drag handle";

    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btnSysMax"));
    ASSERT_TRUE(window()->is_maximized());
    EXPECT_TRUE(window()->GetWidget()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(find(L"btnSysMax")->IsVisible());
    const QPoint maximized = window()->GetWidget()->pos();
    // Read again, because maximizing lays the toolbar out anew.
    const UiLib::RECT bar = find(L"layout_toolbar")->GetPos();
    drag({bar.left + 5, bar.top + 5}, {bar.left + 55, bar.top + 5});
    // Starts on the viewer's surface instead of the toolbar, as both ways of dragging must leave a
    // maximized window in place.
    drag({100, 100}, {180, 160});
    EXPECT_EQ(window()->GetWidget()->pos(), maximized) << "a maximized window stays";

    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btnSysRestore"));
    EXPECT_FALSE(window()->is_maximized());
    EXPECT_FALSE(window()->GetWidget()->windowFlags() & Qt::WindowStaysOnTopHint);
}
