// Grabs of the video-message window at the scale of this run (grab_checks::scale(), 1 or 2, set
// through QT_SCALE_FACTOR before the application object exists): the bars in their regions and
// the title over the video, and the window's ring.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>

#include "grab_checks.h"
#include "player_fixture.h"
#include "uilib/language.h"
#include "uilib/paint_manager.h"
#include "uitest/ui_driver.h"
#include "voice_files.h"
#include "test_folders.h"

namespace {

const bool scaled = [] { return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0; }();

UiLib::WindowImplBase* window_of(const wchar_t* class_name) {
    UiLib::HWND found = UiLib::FindWindow(class_name);
    return found ? dynamic_cast<UiLib::WindowImplBase*>(UiLib::CWindowWnd::FromHandle(found)) : nullptr;
}

// Top-row bars of ffmpeg's smptebars, left to right (7 equal columns over two thirds of the
// height): light grey, yellow, cyan, green, magenta, red, blue.
struct bar {
    int column;
    bool red, green, blue;
};
constexpr bar bars[] = {{0, true, true, true}, {1, true, true, false}, {2, false, true, true}, {3, false, true, false},
                        {4, true, false, true}, {5, true, false, false}, {6, false, false, true}};

bool bars_shown(const QImage& image) {
    for (const bar& b : bars) {
        const QColor colour = image.pixelColor(image.width() * (2 * b.column + 1) / 14, image.height() / 3);
        if ((colour.red() > 150) != b.red || (colour.green() > 150) != b.green || (colour.blue() > 150) != b.blue)
            return false;
    }
    return true;
}

// Device pixels of a grab's outer ring in another colour than the lighter ring round every dark
// frameless window.
int off_ring(const QImage& image) {
    return grab_checks::off_border_pixels(image.convertToFormat(QImage::Format_ARGB32), qRgb(0x3C, 0x40, 0x43),
                                          grab_checks::scale());
}

using VideoGrab = PlayerTest;

TEST_F(VideoGrab, TheBarsFillThePlayerAreaAndTheTitleIsDrawnOverThem) {
    ASSERT_TRUE(scaled);
    UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
    const std::string video = folder / "bars.mp4";
    ASSERT_TRUE(fixtures::make_bars_mp4(video, 3, 320, 180));
    ASSERT_TRUE(player->show_video(L"m1", widen(video).c_str(), false));
    UiLib::WindowImplBase* background = window_of(L"window_player_background");
    ASSERT_NE(background, nullptr);
    QImage image;
    EXPECT_TRUE(uitest::pump_until([&] {
        image = uitest::grab(*background);
        return image.width() == 320 * grab_checks::scale() && bars_shown(image);
    })) << image.width() << "x" << image.height();
    EXPECT_EQ(image.height(), 180 * grab_checks::scale());
    ASSERT_TRUE(image.save(QString(test_folders::binary("/player_video_%1x.png")).arg(grab_checks::scale())));
    EXPECT_EQ(off_ring(image), 0) << "the ring round the video";

    UiLib::WindowImplBase* foreground = window_of(L"window_player_foreground");
    ASSERT_NE(foreground, nullptr);
    UiLib::CControlUI* title = foreground->GetPaintManager().FindControl(L"lab_title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetText(), UiLib::CDuiString(L"视频消息"));
    EXPECT_TRUE(grab_checks::has_glyphs(QString::fromWCharArray(title->GetText().GetData())));
    const QImage controls = uitest::grab(*foreground);
    EXPECT_GT(grab_checks::ink(controls, title->GetPos(), grab_checks::scale()), 20) << "the title's text";
    EXPECT_EQ(off_ring(controls), 0) << "the same ring over the video's, under the title's bar too";
    background->Close();
    EXPECT_TRUE(uitest::pump_until([] { return window_of(L"window_player_background") == nullptr; }));
}

}  // namespace
