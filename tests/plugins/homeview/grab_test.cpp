// Grabs of the right-hand area at the scale this binary runs at (GRAB_SCALE: 1 or 2, set through
// QT_SCALE_FACTOR before the application object exists): the initial page's logo and a member
// tile on a phone.
#include <QImage>
#include <cstdlib>
#include <uilib/tab_layout.h>

#include "grab_checks.h"
#include "homeview/member_item.h"
#include "homeview_fixture.h"
#include "uitest/ui_driver.h"

namespace {

const bool scaled = [] { return setenv("QT_SCALE_FACTOR", GRAB_SCALE == 2 ? "2" : "1", 1) == 0; }();
constexpr int kScale = GRAB_SCALE;

using namespace qel::homeview;

QImage grab_of(UiLib::CWindowWnd& window, const char* name) {
    const QImage image = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        image.save(QString::fromLocal8Bit(keep) + QStringLiteral("/%1_%2x.png").arg(name).arg(kScale), "PNG");
    return image;
}

TEST_F(HomeviewTest, TheInitialPageShowsTheLogoInTheRightHandArea) {
    ASSERT_TRUE(scaled);
    window_->ShowWindow(true, false);
    regist();
    window_->TestWindow::GetPaintManager().UpdateLayout();
    const QImage grab = grab_of(*window_, "right_panel");
    ASSERT_EQ(grab.width(), window_->TestWindow::GetPaintManager().GetClientSize().cx * kScale);
    UiLib::CControlUI* logo = window_->find<UiLib::CControlUI>(L"init_logo");
    ASSERT_NE(logo, nullptr);
    EXPECT_GT(grab_checks::ink(grab, logo->GetPos(), kScale), 1000 * kScale * kScale) << "the logo is drawn";
    if (kScale == 2) {
        EXPECT_GT(grab_checks::odd_steps(grab, logo->GetPos(), kScale), 0) << "from its @2x twin";
    }
}

TEST_F(HomeviewTest, AMemberTileOnAPhoneShowsItsBadgeAndName) {
    ASSERT_TRUE(scaled);
    regist();
    data().user_status_mgr->set_status(21, 0);
    data().user_status_mgr->set_status_device(21, 2);
    TestWindow grid_window(
        L"<Window size=\"200,160\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"14\" default=\"true\"/>"
        L"<VerticalLayout bkcolor=\"#FFFFFFFF\"><MemberLayout name=\"grid\" columns=\"1\"/></VerticalLayout></Window>",
        [](const std::wstring& tag) -> UiLib::CControlUI* {
            return tag == L"MemberLayout" ? new CMemberLayoutUI : nullptr;
        });
    grid_window.open(true);
    auto* tile = new CMemberItemUI(21, L"张三丰");
    grid_window.find<CMemberLayoutUI>(L"grid")->add(tile);
    grid_window.GetPaintManager().UpdateLayout();
    const QImage grab = grab_of(grid_window, "member_tile");
    EXPECT_GT(grab_checks::ink(grab, tile->badge()->GetPos(), kScale), 40 * kScale * kScale) << "ios.png";
    const UiLib::RECT tile_rect = tile->GetPos();
    const UiLib::RECT name{tile_rect.left, tile_rect.top + 86, tile_rect.right, tile_rect.bottom};
    EXPECT_GT(grab_checks::ink(grab, name, kScale), 60 * kScale * kScale) << "the name under the face";
    EXPECT_TRUE(grab_checks::has_glyphs(QStringLiteral("张三丰")));
    grid_window.Close();
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(grid_window.GetHWND()); }));
}

}  // namespace
