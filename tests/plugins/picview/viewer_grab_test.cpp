// Grabs of the viewer at the scale of this run (grab_checks::scale(), 1 or 2, set through
// QT_SCALE_FACTOR before the application object exists): the toolbar, the picture, the zoom badge
// and the rotate button's Chinese tooltip, inside the window's border.
#include <QImage>
#include <cstdlib>
#include <uitest/ui_driver.h>

#include "grab_checks.h"
#include "picture_files.h"
#include "picview/image_container.h"
#include "picview_fixture.h"
#include "test_folders.h"

namespace {

// Runs during static initialization, ahead of main, because Qt reads the factor when the
// application object is made. setenv returns 0 on success and replaces a value already set; the
// first test asserts the result.
const bool scaled = [] { return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0; }();

using grab_checks::has_glyphs;
using grab_checks::ink;
using grab_checks::odd_steps;

// Finds the tooltip belonging to one window, as others may have tooltips too. A tooltip without a
// root control is passed over, since the caller reads its text through the root; null means that
// none is ready yet.
UiLib::WindowImplBase* tooltip_window(UiLib::HWND owner) {
    for (UiLib::HWND tip : UiLib::FindWindows(L"ToolTipWnd")) {
        auto* window = dynamic_cast<UiLib::WindowImplBase*>(UiLib::CWindowWnd::FromHandle(tip));
        if (window && window->GetOwner() == owner && window->GetPaintManager().GetRoot()) return window;
    }
    return nullptr;
}

UiLib::POINT centre(const UiLib::RECT& rc) {
    return {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
}

}  // namespace

using ViewerGrabTest = PicviewTest;

TEST_F(ViewerGrabTest, ToolbarPictureBadgeAndTooltipAreDrawn) {
    ASSERT_TRUE(scaled);
    const QColor teal(0x20, 0x90, 0x90);
    ASSERT_TRUE(picture_files::write_png(file("teal.png"), 300, 200, teal));
    ASSERT_TRUE(open_and_wait(file("teal.png")));
    // Asks for full size explicitly, so that the 300 pixel width and the 100% of the badge checked
    // below hold whatever zoom the picture opened with.
    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btn_original_size"));
    const QImage image = uitest::grab(*window());
    ASSERT_TRUE(image.save(QString(test_folders::binary("/picview_%1x.png")).arg(grab_checks::scale())));
    const UiLib::SIZE size = client_size();
    // Control positions and window sizes are in logical pixels, the grab is in device pixels. A
    // window 400 wide gives an image 800 wide at scale 2, so each coordinate is multiplied before
    // a pixel is read.
    EXPECT_EQ(image.width(), size.cx * grab_checks::scale());
    EXPECT_EQ(image.height(), size.cy * grab_checks::scale());
    // Dark and frameless, the viewer keeps apart from a dark window behind it by a lighter ring.
    EXPECT_EQ(grab_checks::off_border_pixels(image.convertToFormat(QImage::Format_ARGB32), qRgb(0x3C, 0x40, 0x43),
                                             grab_checks::scale()),
              0)
        << "device pixels of the outer ring in another colour";

    // The picture at full size in the middle of the view, the badge over it.
    const UiLib::RECT view = image_ctrl()->GetPos();
    const UiLib::POINT mid = centre(view);
    // The picture reaches 150 to each side of the middle: 140 to the left is still teal, 160 is
    // already outside. At scale 2 these are 280 and 320 device pixels.
    EXPECT_EQ(image.pixel((mid.x - 140) * grab_checks::scale(), mid.y * grab_checks::scale()), teal.rgb());
    EXPECT_NE(image.pixel((mid.x - 160) * grab_checks::scale(), mid.y * grab_checks::scale()), teal.rgb())
        << "300 wide, not more";
    auto* badge = find(L"lab_scale");
    EXPECT_EQ(badge->GetText(), L"100%");
    EXPECT_GT(ink(image, badge->GetPos(), grab_checks::scale()), 20) << "the badge's text";

    for (const wchar_t* name : {L"btn_original_size", L"btn_right", L"btn_save", L"btnSysMax"}) {
        const UiLib::RECT box = find(name)->GetPos();
        EXPECT_GT(ink(image, box, grab_checks::scale()), 10)
            << "icon of " << QString::fromWCharArray(name).toStdString();
        // Asked at scale 2 only: at scale 1 a logical pixel is a single device pixel, so there is
        // no finer detail to find.
        if (grab_checks::scale() == 2) {
            EXPECT_GT(odd_steps(image, box, grab_checks::scale()), 0) << "the icon's own 2x picture";
        }
    }

    // Shortens the timers from here to the end of the test, so that the hover delay passes well
    // within the 2000 ms allowed below. It has to be in force before the mouse moves onto the
    // button.
    uitest::TimerScale fast(0.001);
    uitest::mouse_at(*window(), QEvent::MouseMove, centre(find(L"btn_right")->GetPos()));
    ASSERT_TRUE(uitest::pump_until([&] { return tooltip_window(window()->GetHWND()) != nullptr; }, 2000));
    UiLib::WindowImplBase* tip = tooltip_window(window()->GetHWND());
    const std::wstring text = tip->GetPaintManager().GetRoot()->GetText().str();
    EXPECT_EQ(text, L"向右旋转");
    EXPECT_TRUE(has_glyphs(QString::fromStdWString(text)));
    const QImage tip_image = uitest::grab(*tip);
    // The grab's size is in device pixels while ink takes a logical rectangle and the scale, so
    // the size is divided back to cover the whole tooltip.
    UiLib::RECT whole{0, 0, tip_image.width() / grab_checks::scale(), tip_image.height() / grab_checks::scale()};
    EXPECT_GT(ink(tip_image, whole, grab_checks::scale()), 30) << "the tooltip's Chinese text is drawn";
}

TEST_F(ViewerGrabTest, TheStripOfAMaximizedViewerIsDrawn) {
    // Only the first picture gets a file and is opened from it; the other five entries are urls
    // alone, enough to fill the strip.
    ASSERT_TRUE(picture_files::write_png(file("pic_1.png"), 300, 200, Qt::darkCyan));
    qel::picview::chat_image_list list;
    for (int n = 1; n <= 6; ++n)
        list.push_back({L"m" + std::to_wstring(n), {L"http://pics/pic_" + std::to_wstring(n) + L".png"}});
    ASSERT_TRUE(viewer()->open_chat_image(file("pic_1.png").toStdWString().c_str(), list, L"77", L"m1", 1, 4,
                                          0, 0, 0));
    ASSERT_TRUE(uitest::pump_until([&] { return image_ctrl()->is_loaded(); }));
    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btnSysMax"));
    const UiLib::SIZE size = client_size();
    // The strip comes up for a mouse near the bottom of the maximized viewer, so the size is read
    // after the click on btnSysMax and the move precedes the grab.
    uitest::mouse_at(*window(), QEvent::MouseMove, {size.cx / 2, size.cy - 100});
    auto* strip = find(L"image_browse");
    ASSERT_TRUE(strip->IsVisible());
    const QImage image = uitest::grab(*window());
    ASSERT_TRUE(image.save(QString(test_folders::binary("/picview_strip_%1x.png")).arg(grab_checks::scale())));
    // The list was opened at m1, its first entry, so the strip's first item is that picture's
    // thumbnail.
    const UiLib::RECT first = image_ctrl()->strip()->first_item()->GetPos();
    EXPECT_GT(ink(image, first, grab_checks::scale()), 20) << "a thumbnail's loading picture";
    EXPECT_GT(ink(image, find(L"btn_next_slide")->GetPos(), grab_checks::scale()), 10) << "the arrow";
    if (grab_checks::scale() == 2) {
        EXPECT_GT(odd_steps(image, first, grab_checks::scale()), 0) << "the drawing's own 2x picture";
    }
}
