/*
 * Drives the picture viewer's window as a user would and checks what is shown: zooming by wheel,
 * panning, animation, rotation, and the states of loading and failure. Each test writes its own
 * small pictures of known colours, opens them through the fixture, sends input, and then reads
 * either the controls' state or pixels of a grabbed window. Timers are fired by hand where a
 * single step matters, and run at a shortened scale where the test must see that they run by
 * themselves. Opening finishes only while the event loop is pumped, so checks on the finished
 * picture come after a wait.
 */
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>
#include <uitest/ui_driver.h>

#include "picture_files.h"
#include "picview_fixture.h"

namespace {

// Takes a point in widget coordinates and scales it to the grabbed image, whose size may differ.
// With a grab twice as wide as the widget, x = 10 reads column 20. Multiplying before dividing
// keeps the integer arithmetic from rounding the ratio down first.
QRgb pixel_at(qel::picview::window_picview& window, int x, int y) {
    const QImage image = uitest::grab(window);
    return image.pixel(x * image.width() / window.GetWidget()->width(),
                       y * image.height() / window.GetWidget()->height());
}

}  // namespace

using DisplayTest = PicviewTest;

// A notch up multiplies the zoom by 1.2 and a notch down divides by it. So one step up gives 120%,
// and two steps down from there give 1.2 / 1.2 / 1.2 = 0.833, shown as 83%.
TEST_F(DisplayTest, TheWheelZoomsALoadedPictureAndTheBadgeLeavesAfterTheLastStep) {
    ASSERT_TRUE(picture_files::write_png(file("a.png"), 300, 200, Qt::red));
    ASSERT_TRUE(open_and_wait(file("a.png")));
    auto* badge = find(L"layout_scale");
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->IsVisible());
    wheel(120);
    EXPECT_EQ(find(L"lab_scale")->GetText(), L"120%");
    EXPECT_TRUE(badge->IsVisible());
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(find(L"lab_scale")->GetText(), L"83%");
    EXPECT_TRUE(find(L"btn_original_size")->IsEnabled());
    // Firing by hand stands for the end of the badge's second, so the test need not wait for it.
    // The second call returns false because the first one has ended the timer.
    EXPECT_TRUE(uitest::fire_timer(*image_ctrl(), qel::picview::CImageCtrlUI::scale_timer));
    EXPECT_FALSE(badge->IsVisible()) << "the badge leaves when its second is over";
    EXPECT_FALSE(uitest::fire_timer(*image_ctrl(), qel::picview::CImageCtrlUI::scale_timer))
        << "and its timer stops";
    {
        // The same departure again, now by the running timer: at this scale a second lasts about
        // 10 ms, far inside the 2000 ms limit.
        uitest::TimerScale fast(0.01);
        wheel(120);
        EXPECT_TRUE(badge->IsVisible());
        EXPECT_TRUE(uitest::pump_until([&] { return !badge->IsVisible(); }, 2000));
    }
    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btn_original_size"));
    EXPECT_EQ(find(L"lab_scale")->GetText(), L"100%");
    EXPECT_EQ(image_ctrl()->zoom(), 1.0f);
}

// The zoom belongs to the picture: the next one opened starts its steps afresh.
TEST_F(DisplayTest, AZoomedPictureLeavesNoZoomToTheNextOne) {
    ASSERT_TRUE(picture_files::write_png(file("a.png"), 300, 200, Qt::red));
    ASSERT_TRUE(picture_files::write_png(file("b.png"), 300, 200, Qt::blue));
    ASSERT_TRUE(open_and_wait(file("a.png")));
    // Three steps make 1.2 * 1.2 * 1.2 = 1.728, shown as 173%. If the next picture kept that zoom,
    // its first step would show 207% instead of 120%.
    for (int step = 0; step < 3; ++step) wheel(120);
    ASSERT_EQ(find(L"lab_scale")->GetText(), L"173%");
    ASSERT_TRUE(open_and_wait(file("b.png")));
    EXPECT_EQ(image_ctrl()->zoom(), 1.0f);
    wheel(120);
    EXPECT_EQ(find(L"lab_scale")->GetText(), L"120%");
}

TEST_F(DisplayTest, TheWheelDoesNothingWhileLoadingOrFailed) {
    ASSERT_TRUE(picture_files::write_png(file("a.png"), 300, 200, Qt::red));
    // Opened without open_and_wait, because the checks below need the state before the decoding
    // has ended. Pumping the loop ahead of them could let the picture finish.
    ASSERT_TRUE(
        viewer()->open_chat_image(file("a.png").toStdWString().c_str(), {}, L"", L"m1", 1, 0, 0, 0, 0));
    ASSERT_TRUE(std::holds_alternative<qel::picview::shown::decoding>(image_ctrl()->shown()));
    EXPECT_TRUE(find(L"layout_loading")->IsVisible());
    wheel(120);
    EXPECT_EQ(image_ctrl()->zoom(), 1.0f);
    ASSERT_TRUE(uitest::pump_until([&] { return image_ctrl()->is_loaded(); }));
    EXPECT_FALSE(find(L"layout_loading")->IsVisible());

    // A header that promises a picture the file does not hold.
    ASSERT_TRUE(picture_files::write_png_header(file("broken.png"), 400, 300));
    ASSERT_TRUE(
        viewer()->open_chat_image(file("broken.png").toStdWString().c_str(), {}, L"", L"m1", 1, 0, 0, 0, 0));
    // The failure, like a success, arrives through the event loop, so the test waits for the
    // failed state before it looks at the controls.
    ASSERT_TRUE(uitest::pump_until(
        [&] { return std::holds_alternative<qel::picview::shown::failed>(image_ctrl()->shown()); }));
    EXPECT_TRUE(find(L"layout_load_false")->IsVisible());
    EXPECT_FALSE(find(L"btn_save")->IsEnabled());
    wheel(120);
    EXPECT_EQ(image_ctrl()->zoom(), 1.0f);
}

TEST_F(DisplayTest, PanningAPictureLargerThanTheViewStopsAtBothEdges) {
    // Yellow first column, green last column.
    ASSERT_TRUE(picture_files::write_png(file("wide.png"), 4000, 600, Qt::gray, Qt::yellow, Qt::green));
    ASSERT_TRUE(open_and_wait(file("wide.png")));
    // At 100% the 4000 columns map one to one to the view's pixels, so the single yellow and green
    // columns stay exactly one pixel wide.
    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btn_original_size"));
    const UiLib::RECT view = image_ctrl()->GetPos();
    const int middle = (view.top + view.bottom) / 2;
    // Makes sure that the green edge is not in place yet; otherwise the check after the drags
    // would prove nothing.
    EXPECT_NE(pixel_at(*window(), view.right - 1, middle), QColor(Qt::green).rgb());
    // Each drag moves the picture by the view's width less 200 pixels. More drags are made than
    // needed, so that the last ones push against the edge and would show a gap if the panning did
    // not stop.
    for (int i = 0; i < 3; ++i) drag({view.right - 100, middle}, {view.left + 100, middle});
    EXPECT_EQ(pixel_at(*window(), view.right - 1, middle), QColor(Qt::green).rgb())
        << "the right edge at the view's";
    // One pixel further in must already be gray, which pins the edge to the exact column.
    EXPECT_EQ(pixel_at(*window(), view.right - 2, middle), QColor(Qt::gray).rgb());
    // Going back takes more drags, since the way from one edge to the other is the whole overflow:
    // 4000 less the view's width.
    for (int i = 0; i < 6; ++i) drag({view.left + 100, middle}, {view.right - 100, middle});
    EXPECT_EQ(pixel_at(*window(), view.left, middle), QColor(Qt::yellow).rgb())
        << "the left edge at the view's";
    EXPECT_EQ(pixel_at(*window(), view.left + 1, middle), QColor(Qt::gray).rgb());
}

TEST_F(DisplayTest, AnAnimationAlternatesItsFramesAndDoesNotTurn) {
    // Two frames, red and then blue, both written with a delay of 0.
    ASSERT_TRUE(picture_files::write_gif(file("two.gif"), 60, 40, {0, 2}, {0, 0}));
    ASSERT_TRUE(open_and_wait(file("two.gif")));
    const UiLib::RECT view = image_ctrl()->GetPos();
    const int x = (view.left + view.right) / 2;
    const int y = (view.top + view.bottom) / 2;
    EXPECT_EQ(image_ctrl()->frame_delay(), 100) << "a delay of 0 shows 100 ms";
    EXPECT_EQ(pixel_at(*window(), x, y), qRgb(255, 0, 0));
    ASSERT_TRUE(uitest::fire_timer(*image_ctrl(), qel::picview::CImageCtrlUI::animation_timer));
    EXPECT_EQ(pixel_at(*window(), x, y), qRgb(0, 0, 255));
    ASSERT_TRUE(uitest::fire_timer(*image_ctrl(), qel::picview::CImageCtrlUI::animation_timer));
    EXPECT_EQ(pixel_at(*window(), x, y), qRgb(255, 0, 0));
    {
        uitest::TimerScale fast(0.05);
        // This step by hand leaves the second frame showing, so a return to index 0 can only come
        // from the timer running on its own.
        ASSERT_TRUE(uitest::fire_timer(*image_ctrl(), qel::picview::CImageCtrlUI::animation_timer));
        EXPECT_TRUE(uitest::pump_until([&] { return image_ctrl()->frame_index() == 0; }, 2000))
            << "the animation runs by itself";
    }

    auto* rotate = find(L"btn_right");
    EXPECT_FALSE(rotate->IsEnabled());
    const UiLib::RECT at = rotate->GetPos();
    window()->toolbar_entered({(at.left + at.right) / 2, (at.top + at.bottom) / 2});
    EXPECT_EQ(rotate->GetToolTip(), L"动态图片不支持旋转");
    // The disabled button cannot be clicked, so the control is called directly: it has to refuse
    // the turn itself, and the size stays 60 by 40.
    image_ctrl()->rotate(false);
    EXPECT_EQ(image_ctrl()->image_size(), (UiLib::SIZE{60, 40}));
}

TEST_F(DisplayTest, RotatingTurnsTheShownPictureClockwiseAndLeavesTheFile) {
    ASSERT_TRUE(picture_files::write_halves_png(file("halves.png"), 200, 100, Qt::red, Qt::blue));
    // The bytes are kept from before the opening, so the comparison at the end covers the opening
    // as well as the turn.
    const std::string before = picture_files::read_all(file("halves.png"));
    ASSERT_TRUE(open_and_wait(file("halves.png")));
    auto* rotate = find(L"btn_right");
    ASSERT_TRUE(rotate->IsEnabled());
    const UiLib::RECT at = rotate->GetPos();
    window()->toolbar_entered({(at.left + at.right) / 2, (at.top + at.bottom) / 2});
    EXPECT_EQ(rotate->GetToolTip(), L"向右旋转");

    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btn_right"));
    EXPECT_EQ(image_ctrl()->image_size(), (UiLib::SIZE{100, 200}));
    const UiLib::RECT view = image_ctrl()->GetPos();
    const int x = (view.left + view.right) / 2;
    const int y = (view.top + view.bottom) / 2;
    // The turned picture is 200 high, so its halves reach 100 pixels above and below the centre,
    // and an offset of 50 lands in the middle of each. A turn the other way would put blue on top.
    EXPECT_EQ(pixel_at(*window(), x, y - 50), QColor(Qt::red).rgb()) << "the left half is now on top";
    EXPECT_EQ(pixel_at(*window(), x, y + 50), QColor(Qt::blue).rgb());
    EXPECT_EQ(picture_files::read_all(file("halves.png")), before);
}
