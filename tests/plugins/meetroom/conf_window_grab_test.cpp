// Grabs of the conference window at the scale of this run (grab_checks::scale(), 1 or 2, set
// through QT_SCALE_FACTOR before the application object exists): title, tabs, the member list
// with Chinese names, the toolbar, the panel background and the window's border; the call-in
// dock and the share-desktop dialog inside their own.
#include <QImage>
#include <cstdlib>

#include "conf_window_fixture.h"
#include "dlg_callin_dock.h"
#include "grab_checks.h"
#include "packet_subject.h"
#include "share_desktop_fixture.h"
#include "published_stream.h"
#include "render_window.h"
#include "rtmp_video_player.h"
#include "temp_folder.h"
#include "test_folders.h"

namespace {

// Initialised before main runs, and so before the application object reads the variable. True
// means that setenv succeeded, not that the scale is 2; each test asserts it first.
const bool scaled = [] { return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0; }();

using namespace conf_window_fixture;
using grab_checks::has_glyphs;
using grab_checks::ink;
using grab_checks::mismatch;

// The lighter ring round every dark frameless window, so it keeps apart from a dark window behind.
const QRgb kDarkBorder = qRgb(0x3C, 0x40, 0x43);

using ConfWindowGrabTest = ConfWindowTest;

TEST_F(ConfWindowGrabTest, TitleTabsMembersToolbarAndBackgroundAreDrawn) {
    ASSERT_TRUE(scaled);
    conference_.open_conference(5, 7);
    DlgWrapper& open = *window();
    // Dialing puts an icon in the row's state label, while the offline member below gets words
    // there and a recall button, so two rows cover both forms.
    open.AddMemberItem(L"1002", L"李四", L"")->SetState(MEMBER_DIALING);
    // A member who left, with a face of his own in a colour: drawn grey, and his state in words.
    QImage red_face(64, 64, QImage::Format_ARGB32);
    // A strong red, its channels 192 apart (0xE0 against 0x20), so that a face drawn without
    // greying cannot pass the check on its centre.
    red_face.fill(QColor(0xE0, 0x20, 0x20));
    // Kept for the whole test, so the picture file exists whenever the row loads it.
    TempFolder faces;
    const std::string face_file = (faces.path() / "left.png").string();
    ASSERT_TRUE(red_face.save(QString::fromStdString(face_file), "PNG"));
    open.AddMemberItem(L"1003", L"王五", std::wstring(face_file.begin(), face_file.end()))->SetState(MEMBER_OFFLINE);
    // Rows make their controls when first in view, so the member tab must be opened and painted
    // before the grab and the lookups inside the rows.
    ASSERT_TRUE(uitest::click(open, open.GetPaintManager(), L"btn_member"));
    ASSERT_TRUE(uitest::pump_paints());
    const QImage image = uitest::grab(open);
    // Saved ahead of the checks, so a failing run leaves its picture behind; the scale in the name
    // keeps the two runs apart.
    ASSERT_TRUE(image.save(QString(test_folders::binary("/meetroom_window_%1x.png")).arg(grab_checks::scale())));
    // Layout sizes are in logical units and the grab in device pixels: a client width of 800 must
    // give an image 1600 wide at scale 2.
    const UiLib::SIZE size = open.GetPaintManager().GetClientSize();
    EXPECT_EQ(image.width(), size.cx * grab_checks::scale());
    EXPECT_EQ(image.height(), size.cy * grab_checks::scale());
    EXPECT_EQ(grab_checks::off_border_pixels(image.convertToFormat(QImage::Format_ARGB32), kDarkBorder, grab_checks::scale()), 0)
        << "device pixels of the outer ring in another colour";

    // Gives logical coordinates, which is why the checks below also take the scale. The control
    // must exist in the skin.
    const auto pos = [&](const wchar_t* name) { return open.GetPaintManager().FindControl(name)->GetPos(); };
    // Ink alone does not prove readable text, since the boxes a font draws for missing characters
    // are ink too; so the font is asked for the glyphs as well.
    EXPECT_TRUE(has_glyphs(QString::fromStdWString(language(L"app_title"))));
    EXPECT_GT(ink(image, pos(L"lbl_app_title"), grab_checks::scale()), 40) << "the title";
    for (const wchar_t* tab : {L"btn_camera", L"btn_member"})
        EXPECT_GT(ink(image, pos(tab), grab_checks::scale()), 40) << tab;
    for (const wchar_t* button : {L"btn_mic_enable", L"btn_speaker_enable", L"btn_talking_camera_enable",
                                  L"btn_add_member", L"btn_quit", L"btn_list", L"btnSysClose"})
        EXPECT_GT(ink(image, pos(button), grab_checks::scale()), 10) << button;
    EXPECT_GT(ink(image, pos(L"panel_background"), grab_checks::scale()), 100) << "the panel background";
    // The row of 1001 is not added by this test: it is the window's own user, and must be there
    // from opening the conference.
    for (const wchar_t* user : {L"1001", L"1002", L"1003"}) {
        MemberListItem* member = row(user);
        ASSERT_NE(member, nullptr);
        EXPECT_TRUE(has_glyphs(QString::fromStdWString(member->GetName())));
        EXPECT_GT(ink(image, member->FindControl(L"lbl_name")->GetPos(), grab_checks::scale()), 20) << user;
    }
    EXPECT_GT(ink(image, row(L"1002")->FindControl(L"lbl_state")->GetPos(), grab_checks::scale()), 20) << "the dial icon";
    EXPECT_GT(ink(image, row(L"1003")->FindControl(L"btn_recall")->GetPos(), grab_checks::scale()), 20) << "recall";
    // The pictures as their files have them: the state icons at their place in the label, the
    // recall button and the panel background.
    const auto skin = [](const char* file) { return QString::fromUtf8(test_folders::dist("/data/skins/meetroom/")) + file; };
    // The icon takes a 42 by 20 area at the label's left edge, 10 below its top: a label starting
    // at 100, 200 gives 100, 210 to 142, 230.
    const auto icon_of = [&](const wchar_t* user) {
        const UiLib::RECT label = row(user)->FindControl(L"lbl_state")->GetPos();
        return UiLib::RECT{label.left, label.top + 10, label.left + 42, label.top + 30};
    };
    // Ink shows only that something was drawn; comparing with the skin's file shows that it is the
    // right picture.
    EXPECT_LT(mismatch(image, icon_of(L"1002"), skin("icon/dial.png"), grab_checks::scale()), 0.05);
    EXPECT_TRUE(has_glyphs(QString::fromStdWString(language(L"member_left"))));
    EXPECT_GT(ink(image, row(L"1003")->FindControl(L"lbl_state")->GetPos(), grab_checks::scale()), 20) << "已离开";
    // The centre is computed in logical units and then scaled: a face from 10 to 50 has its centre
    // at 30, which is device pixel 60 at scale 2.
    const UiLib::RECT face = row(L"1003")->FindControl(L"btn_face")->GetPos();
    const QColor centre = image.pixelColor((face.left + face.right) / 2 * grab_checks::scale(),
                                           (face.top + face.bottom) / 2 * grab_checks::scale());
    // Grey means nearly equal channels, so the largest minus the smallest must stay under 12; the
    // file's own red would give 192.
    EXPECT_LT(std::max({centre.red(), centre.green(), centre.blue()}) - std::min({centre.red(), centre.green(), centre.blue()}),
              12)
        << "the face of a member who left is grey: " << qPrintable(centre.name());
    EXPECT_LT(mismatch(image, row(L"1003")->FindControl(L"btn_recall")->GetPos(), skin("icon/recall.png"), grab_checks::scale()),
              0.05);
    EXPECT_LT(mismatch(image, pos(L"panel_background"), skin("panel_background.png"), grab_checks::scale()), 0.05);
}

// A camera's preview beside the room's shared video: each takes half the panel's width less its
// 2-pixel margins, drawn so in device pixels at this scale (the preview blue, the share green).
TEST_F(ConfWindowGrabTest, APreviewAndTheSharedVideoSplitThePanelInHalvesWithinTheirMargins) {
    ASSERT_TRUE(scaled);
    // One plain colour for each stream, so the pixels tell which picture landed in which half.
    published_stream share_stream("green"), preview_stream("blue");
    ASSERT_TRUE(share_stream.running() && preview_stream.running()) << share_stream.nginx.error();
    conference_.open_conference(5, 7);
    ASSERT_TRUE(uitest::pump_until([&] { return manager_.IsLoggedIn(); }));
    const int32_t room = enter_room();
    PacketSubject share, preview;
    share.rtmpUrl = share_stream.wide_url();
    share.userId = L"1002";
    preview.rtmpUrl = preview_stream.wide_url();
    preview.serial = L"cam-preview";
    std::wstring json;
    // The share travels as packed JSON through the manager, as a room's subject, while the preview
    // is handed to the window as an object.
    ASSERT_TRUE(share.Pack(json));
    // Both streams must be up before a player is started on them.
    ASSERT_TRUE(share_stream.published() && preview_stream.published());
    // Runs start, waits for the player of this kind to appear, then for its first picture. The
    // second wait runs only if the first succeeded, so video is not null there. Either wait
    // running out gives null, which the callers assert on.
    const auto playing = [&](int32_t kind, const std::function<void()>& start) {
        start();
        rtmp_video_player* video = nullptr;
        const bool made = uitest::pump_until([&] {
            video = dynamic_cast<rtmp_video_player*>(manager_.FindRtmpVideo(kind));
            return video != nullptr;
        });
        return made && uitest::pump_until([&] { return video->HasPicture(); }, published_stream::picture_limit_ms)
                   ? video
                   : nullptr;
    };
    // Kind 1 is the shared video and kind 0 the preview. The rectangles are read only after both
    // play, because the panel is split for the pair.
    rtmp_video_player* shared = playing(1, [&] { manager_.SetConfSubject(room, json); });
    ASSERT_NE(shared, nullptr);
    rtmp_video_player* previewed = playing(0, [&] { window()->SetPanelVideoPreview(preview); });
    ASSERT_NE(previewed, nullptr);
    // A player may have its picture while its loading box is still up, so the grab waits until
    // both boxes are gone.
    ASSERT_TRUE(uitest::pump_until([&] { return !shared->HasLoadingBox() && !previewed->HasLoadingBox(); }, 3000));

    const UiLib::RECT area = window()->GetPaintManager().FindControl(L"layout_panel")->GetPos();
    // With a panel from 0 to 800, half is 400: the preview spans 2 to 398 and the share 402 to
    // 798, leaving 4 logical pixels between them.
    const int half = (area.left + area.right) / 2;
    const UiLib::RECT left{area.left + 2, area.top + 2, half - 2, area.bottom - 2};
    const UiLib::RECT right{half + 2, area.top + 2, area.right - 2, area.bottom - 2};
    // Compared as tuples, so a failure prints all four edges at once.
    EXPECT_EQ(std::make_tuple(previewed->rect().left, previewed->rect().top, previewed->rect().right,
                              previewed->rect().bottom),
              std::make_tuple(left.left, left.top, left.right, left.bottom));
    EXPECT_EQ(std::make_tuple(shared->rect().left, shared->rect().top, shared->rect().right, shared->rect().bottom),
              std::make_tuple(right.left, right.top, right.right, right.bottom));
    // A band across the middle of each half (the pictures keep their shape), in device pixels.
    const int middle = (area.top + area.bottom) / 2;
    // Returns device pixels, already scaled, 10 in from the sides and 20 to either side of y. For
    // the half from 2 to 398 with y 300 at scale 2 this is 24, 560 to 776, 640. The band stays low
    // because a picture that keeps its shape may not fill the half's height.
    const auto band = [](const UiLib::RECT& r, int y) {
        return UiLib::RECT{(r.left + 10) * grab_checks::scale(), (y - 20) * grab_checks::scale(), (r.right - 10) * grab_checks::scale(),
                           (y + 20) * grab_checks::scale()};
    };
    EXPECT_TRUE(qelconf::test::grab_shows(*window(), band(left, middle), QColor(0, 0, 255), 40));
    // The colour named green is 0, 128, 0, not full green.
    EXPECT_TRUE(qelconf::test::grab_shows(*window(), band(right, middle), QColor(0, 128, 0), 40));
    // Between the halves the margins: neither picture.
    const QImage image = uitest::grab(*window());
    // A single device pixel on the dividing line. With half at 400 and scale 2 it is column 800,
    // inside the margins that run from 796 to 804.
    const UiLib::RECT gap{half * grab_checks::scale(), middle * grab_checks::scale(), half * grab_checks::scale() + 1, middle * grab_checks::scale() + 1};
    EXPECT_FALSE(qelconf::test::region_is(image, gap, QColor(0, 0, 255), 40));
    EXPECT_FALSE(qelconf::test::region_is(image, gap, QColor(0, 128, 0), 40));
}

// The invitation in the screen's corner: the caller's name, the answers, inside its ring.
TEST_F(ConfWindowGrabTest, TheCallInDockDrawsTheCallerInsideItsRing) {
    ASSERT_TRUE(scaled);
    // The dock needs neither a conference window nor a login. The sender 1002 is one of the
    // fixture's known faces, so a name can be found for him.
    qel::meetroom::meeting_call call;
    call.room_id = 77;
    call.sender = L"1002";
    call.enterprise_id = 5;
    call.department_id = 7;
    windows_.show_callin_dock(call);
    qel::meetroom::DlgCallinDock* dock = qel::meetroom::DlgCallinDock::Current();
    ASSERT_NE(dock, nullptr);
    ASSERT_TRUE(uitest::pump_until([&] { return dock->GetWidget()->isVisible(); }));
    // Lays the controls out before the grab, so the positions read afterwards match the pixels.
    dock->GetPaintManager().UpdateLayout();
    const QImage image = uitest::grab(*dock).convertToFormat(QImage::Format_ARGB32);
    ASSERT_TRUE(image.save(QString(test_folders::binary("/meetroom_callin_dock_%1x.png")).arg(grab_checks::scale())));
    for (const wchar_t* name : {L"lbl_callin_name", L"btn_refuse"})
        EXPECT_GT(ink(image, dock->GetPaintManager().FindControl(name)->GetPos(), grab_checks::scale()), 20) << name;
    EXPECT_EQ(grab_checks::off_border_pixels(image, kDarkBorder, grab_checks::scale()), 0)
        << "device pixels of the outer ring in another colour";
    // TearDown waits only for the conference window, and Current() is reached without the fixture,
    // so the dock is closed and its end awaited here; otherwise it could reach into the next test.
    dock->Close(0);
    EXPECT_TRUE(uitest::pump_until([] { return qel::meetroom::DlgCallinDock::Current() == nullptr; }));
}

using ShareDesktopGrabTest = ShareDesktopTest;

// The share-desktop dialog: its title, inside its ring.
TEST_F(ShareDesktopGrabTest, TheDialogDrawsItsTitleInsideItsRing) {
    ASSERT_TRUE(scaled);
    DlgShareDesktop& dialog = open_dialog(L"127.0.0.1:18646", L"stream-key");
    // Waits until the dialog is on show, since its layout and grab are taken right after.
    ASSERT_TRUE(uitest::pump_until([&] { return dialog.GetWidget()->isVisible(); }));
    dialog.GetPaintManager().UpdateLayout();
    const QImage image = uitest::grab(dialog).convertToFormat(QImage::Format_ARGB32);
    ASSERT_TRUE(image.save(QString(test_folders::binary("/meetroom_share_desktop_%1x.png")).arg(grab_checks::scale())));
    EXPECT_GT(ink(image, control(dialog, L"lbl_title")->GetPos(), grab_checks::scale()), 40) << "the title";
    // The ring is checked in device pixels, so it has to hold its colour all round at scale 2 as
    // well as at 1.
    EXPECT_EQ(grab_checks::off_border_pixels(image, kDarkBorder, grab_checks::scale()), 0)
        << "device pixels of the outer ring in another colour";
}

}  // namespace
