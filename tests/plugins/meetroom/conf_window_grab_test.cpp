// Grabs of the conference window at the scale this binary runs at (GRAB_SCALE: 1 or 2, set
// through QT_SCALE_FACTOR before the application object exists): title, tabs, the member list
// with Chinese names, the toolbar and the panel background.
#include <QImage>
#include <cstdlib>

#include "conf_window_fixture.h"
#include "grab_checks.h"

namespace {

const bool scaled = [] { return setenv("QT_SCALE_FACTOR", GRAB_SCALE == 2 ? "2" : "1", 1) == 0; }();

using namespace conf_window_fixture;
using grab_checks::has_glyphs;
using grab_checks::ink;
using grab_checks::mismatch;

using ConfWindowGrabTest = ConfWindowTest;

TEST_F(ConfWindowGrabTest, TitleTabsMembersToolbarAndBackgroundAreDrawn) {
    ASSERT_TRUE(scaled);
    conference_.open_conference(5, 7);
    DlgWrapper& open = *window();
    open.AddMemberItem(L"1002", L"李四", L"")->SetState(MEMBER_DIALING);
    open.AddMemberItem(L"1003", L"王五", L"")->SetState(MEMBER_OFFLINE);
    ASSERT_TRUE(uitest::click(open, open.GetPaintManager(), L"btn_member"));
    uitest::pump_for(20);
    const QImage image = uitest::grab(open);
    ASSERT_TRUE(image.save(QString(QEL_BINARY_DIR "/meetroom_window_%1x.png").arg(GRAB_SCALE)));
    const UiLib::SIZE size = open.GetPaintManager().GetClientSize();
    EXPECT_EQ(image.width(), size.cx * GRAB_SCALE);
    EXPECT_EQ(image.height(), size.cy * GRAB_SCALE);

    const auto pos = [&](const wchar_t* name) { return open.GetPaintManager().FindControl(name)->GetPos(); };
    EXPECT_TRUE(has_glyphs(QString::fromStdWString(language(L"app_title"))));
    EXPECT_GT(ink(image, pos(L"lbl_app_title"), GRAB_SCALE), 40) << "the title";
    for (const wchar_t* tab : {L"btn_camera", L"btn_member"})
        EXPECT_GT(ink(image, pos(tab), GRAB_SCALE), 40) << tab;
    for (const wchar_t* button : {L"btn_mic_enable", L"btn_speaker_enable", L"btn_talking_camera_enable",
                                  L"btn_add_member", L"btn_quit", L"btn_list", L"btnSysClose"})
        EXPECT_GT(ink(image, pos(button), GRAB_SCALE), 10) << button;
    EXPECT_GT(ink(image, pos(L"panel_background"), GRAB_SCALE), 100) << "the panel background";
    for (const wchar_t* user : {L"1001", L"1002", L"1003"}) {
        MemberListItem* member = row(user);
        ASSERT_NE(member, nullptr);
        EXPECT_TRUE(has_glyphs(QString::fromStdWString(member->GetName())));
        EXPECT_GT(ink(image, member->FindControl(L"lbl_name")->GetPos(), GRAB_SCALE), 20) << user;
    }
    EXPECT_GT(ink(image, row(L"1002")->FindControl(L"lbl_state")->GetPos(), GRAB_SCALE), 20) << "the dial icon";
    EXPECT_GT(ink(image, row(L"1003")->FindControl(L"btn_recall")->GetPos(), GRAB_SCALE), 20) << "recall";
    // The pictures as their files have them: the state icons at their place in the label, the
    // recall button and the panel background.
    const auto skin = [](const char* file) { return QStringLiteral(QEL_DIST_DIR "/data/skins/meetroom/") + file; };
    const auto icon_of = [&](const wchar_t* user) {
        const UiLib::RECT label = row(user)->FindControl(L"lbl_state")->GetPos();
        return UiLib::RECT{label.left, label.top + 10, label.left + 42, label.top + 30};
    };
    EXPECT_LT(mismatch(image, icon_of(L"1002"), skin("icon/dial.png"), GRAB_SCALE), 0.05);
    EXPECT_LT(mismatch(image, icon_of(L"1003"), skin("icon/offline.png"), GRAB_SCALE), 0.05);
    EXPECT_LT(mismatch(image, row(L"1003")->FindControl(L"btn_recall")->GetPos(), skin("icon/recall.png"), GRAB_SCALE),
              0.05);
    EXPECT_LT(mismatch(image, pos(L"panel_background"), skin("panel_background.png"), GRAB_SCALE), 0.05);
}

}  // namespace
