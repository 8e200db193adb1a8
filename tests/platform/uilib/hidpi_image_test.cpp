// Images and texts at 200 % (QT_SCALE_FACTOR=2, set before the application object exists): a
// PNG's "@2x" twin is drawn at its own resolution, an SVG is rendered at the device size, a
// label's kept line draws what the painter draws, an edit's selection is drawn under its text, the
// mouse selects an edit's characters under it, a combo draws its drop arrow.
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <uitest/ui_driver.h>

#include "combo_arrow_check.h"
#include "edit_selection_check.h"
#include "image_pixels_check.h"
#include "kept_line_check.h"
#include "markup_change_check.h"
#include "skin_window.h"

using namespace UiLib;

namespace {

// The whole process draws at 200 %: the toolkit's application object is made after this.
const bool scaled = [] { return setenv("QT_SCALE_FACTOR", "2", 1) == 0; }();

constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;
constexpr QRgb kRed = 0xFFFF0000;

QImage draw(const std::wstring& image) {
    SkinWindow window(
        L"<Window size=\"60,60\"><Container bkcolor=\"#FFFFFFFF\"><Control name=\"c\" width=\"40\" "
        L"height=\"40\" bkimage=\"" +
        image + L"\"/></Container></Window>");
    window.open();
    window.ShowWindow();
    return uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

using HiDpiImages = UiTest;

TEST_F(HiDpiImages, ThePngTwinIsDrawnAtItsOwnResolution) {
    ASSERT_TRUE(scaled);
    QTemporaryDir folder;
    ResourcePathScope scope(folder.path().toStdWString() + L"/");
    // 1x: 40 x 40 red. Its twin: 80 x 80 columns alternating black and white, one pixel each.
    QImage plain(40, 40, QImage::Format_ARGB32);
    plain.fill(kRed);
    ASSERT_TRUE(plain.save(folder.filePath("stripes.png"), "PNG"));
    QImage twin(80, 80, QImage::Format_ARGB32);
    for (int x = 0; x < 80; ++x)
        for (int y = 0; y < 80; ++y) twin.setPixel(x, y, x % 2 ? kWhite : kBlack);
    ASSERT_TRUE(twin.save(folder.filePath("stripes@2x.png"), "PNG"));
    QImage alone(40, 40, QImage::Format_ARGB32);
    alone.fill(kRed);
    ASSERT_TRUE(alone.save(folder.filePath("alone.png"), "PNG"));

    const QImage grab = draw(L"stripes.png");
    ASSERT_EQ(grab.width(), 120) << "twice the window's logical size";
    for (int x = 10; x < 20; ++x)
        EXPECT_EQ(grab.pixel(x, 30), x % 2 ? kWhite : kBlack) << "device column " << x;
    // Without a twin the 1x picture is scaled up.
    EXPECT_EQ(draw(L"alone.png").pixel(30, 30), kRed);
    // A source part is given in 1x pixels: the twin's part is twice as large.
    const QImage part = draw(L"file='stripes.png' source='0,0,20,40'");
    EXPECT_NE(part.pixel(10, 30), part.pixel(12, 30)) << "the twin's part spans 40 device columns over 80";
}

TEST_F(HiDpiImages, SvgIsRenderedAtTheDeviceSize) {
    QTemporaryDir folder;
    ResourcePathScope scope(folder.path().toStdWString() + L"/");
    // A 2 x 2 board: the left half black; its edge falls between device columns 39 and 40.
    std::ofstream(folder.filePath("half.svg").toStdString())
        << "<svg xmlns='http://www.w3.org/2000/svg' width='2' height='2' viewBox='0 0 2 2'>"
           "<rect x='0' y='0' width='2' height='2' fill='#FFFFFF'/><rect x='0' y='0' width='1' height='2' "
           "fill='#000000'/></svg>";
    std::ofstream(folder.filePath("broken.svg").toStdString()) << "<svg";
    const QImage grab = draw(L"half.svg");
    ASSERT_EQ(grab.width(), 120);
    EXPECT_EQ(grab.pixel(39, 40), kBlack);
    EXPECT_EQ(grab.pixel(40, 40), kWhite) << "a sharp edge, not a scaled-up 2-pixel image";
    EXPECT_EQ(grab.pixel(2, 2), kBlack);
    EXPECT_EQ(draw(L"broken.svg").pixel(30, 30), kWhite) << "an unreadable file draws nothing";
}

TEST_F(HiDpiImages, ImagesWithStraightAlphaDrawAsThePainterDrawsTheirFileAtTwiceTheScale) {
    ASSERT_TRUE(scaled);
    expect_images_drawn_as_the_painter_draws_their_files();
}

TEST_F(HiDpiImages, ALabelsKeptLineDrawsWhatThePainterDrawsAtTwiceTheScale) {
    ASSERT_TRUE(scaled);
    expect_kept_lines_drawn_as_painted();
}

TEST_F(HiDpiImages, AMarkupLabelShowsEachChangeAtTwiceTheScale) {
    ASSERT_TRUE(scaled);
    expect_markup_changes_shown();
}

TEST_F(HiDpiImages, AnEditsSelectionIsDrawnUnderItsTextAtTwiceTheScale) {
    ASSERT_TRUE(scaled);
    expect_edit_selection_drawn();
}

TEST_F(HiDpiImages, TheMousePlacesAnEditsCaretAndSelectsAtTwiceTheScale) {
    ASSERT_TRUE(scaled);
    expect_edit_mouse_selection();
}

TEST_F(HiDpiImages, AComboShowsItsDrawnDropArrowAtTwiceTheScale) {
    ASSERT_TRUE(scaled);
    expect_combo_arrow_drawn();
}
