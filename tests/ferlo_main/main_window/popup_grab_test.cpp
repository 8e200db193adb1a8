// Grabs of the business-notice pop-up, the tray list and an enterprise row at the scale of this
// run (grab_checks::scale(), 1 or 2, set through QT_SCALE_FACTOR before the application object
// exists): their sizes, the Chinese texts with glyphs of their own, the badges, the mention label
// and the ellipsis of a long name; and the video-meeting invitation inside its ring.
#include <QDir>
#include <QImage>
#include <cstdlib>

#include "ferlo_host/combo_ent_item.h"
#include "ferlo_host/dlg_busi_notice.h"
#include "ferlo_host/dlg_dock.h"
#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/dlg_tray_msg_list.h"
#include "ferlo_host/tray_list_item.h"
#include "ferlo_host/tray_tool.h"
#include "grab_checks.h"
#include "interface/talkpane_interface.h"
#include "main_window_tree.h"
#include "notice_push.h"
#include "uilib/list.h"
#include "uilib/paint_manager.h"
#include "uilib/screen.h"
#include "uilib/window_impl_base.h"
#include "uitest/ui_driver.h"
#include "winport/sound.h"

using namespace ferlo;

namespace {

// This runs during static initialisation, since Qt reads QT_SCALE_FACTOR when the application
// object is built and a later change would have no effect. The last argument replaces a value
// inherited from the shell. setenv returns 0 on success, and each test first asserts `scaled`, so
// a failed call stops it before any size is measured at the wrong scale.
const bool scaled = [] { return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0; }();
const int kScale = grab_checks::scale();

using grab_checks::has_glyphs;
using grab_checks::ink;

// Fixes the screen at 1920x1080, with a second rectangle 40 shorter at the bottom, so that where
// the windows are placed does not depend on the machine running the test. The override is set
// outside the fixture object, so TearDown has to clear it.
class PopupGrab : public MainWindowTree {
protected:
    void SetUp() override {
        MainWindowTree::SetUp();
        UiLib::SetScreenGeometry(UiLib::RECT{0, 0, 1920, 1080}, UiLib::RECT{0, 0, 1920, 1040});
    }
    void TearDown() override {
        UiLib::ClearScreenGeometry();
        MainWindowTree::TearDown();
    }
    // Pumps the pending paints first, so the grab shows the state the test has just set up, and
    // converts to ARGB32 so that pixel reads meet one known format. The PNG goes into the test's
    // own tree. The checks are EXPECT because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    QImage grab_of(UiLib::CWindowWnd& shown, const char* name) {
        EXPECT_TRUE(uitest::pump_paints());
        const QImage image = uitest::grab(shown).convertToFormat(QImage::Format_ARGB32);
        EXPECT_TRUE(image.save(QDir(QString::fromStdString(tree.root().string())).filePath(name), "PNG"));
        return image;
    }
    // The control's text has glyphs and ink in the grab.
    void expect_drawn(const QImage& image, UiLib::CControlUI* control, int least_ink) {
        // A failed ASSERT leaves only this helper; the calling test carries on with its next
        // check.
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(has_glyphs(QString::fromStdWString(control->GetText().str())))
            << control->GetName().str();
        // `least_ink` is given for scale 1 and grows with the area: 20 means more than 20 pixels
        // at scale 1 and more than 80 at scale 2.
        EXPECT_GT(ink(image, control->GetPos(), kScale), least_ink * kScale * kScale)
            << qPrintable(QString::fromStdWString(control->GetName().str()));
    }
};

// A white window with the main window's fonts holding one row of its enterprise drop-down.
class ent_row_window : public UiLib::WindowImplBase {
public:
    UiLib::LPCTSTR GetWindowClassName() const override { return L"ent_row_window"; }

protected:
    // Returns the markup itself rather than a file name. The 300x40 size is what the rectangles in
    // the ellipsis test are measured against.
    UiLib::CDuiString GetSkinFile() override {
        return L"<Window size=\"300,40\">"
               L"<Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"14\" default=\"true\"/>"
               L"<Font id=\"1\" name=\"WenQuanYi Micro Hei\" size=\"16\" bold=\"true\"/>"
               L"<VerticalLayout name=\"rows\" bkcolor=\"#FFFFFFFF\"/></Window>";
    }
};

// The video-meeting invitation, dark and frameless: who invites and its answers, inside a lighter
// ring that keeps it apart from a dark window behind it.
TEST_F(PopupGrab, TheVideoInvitationDrawsWhoInvitesInsideItsRing) {
    ASSERT_TRUE(scaled);
    // The recording sink takes the place of the current one for the length of the test; the
    // previous sink is kept and put back at the end.
    const auto sound = std::make_shared<winport::RecordingSoundSink>();
    const auto previous_sink = winport::set_sound_sink(sound);
    qel::glb::icfg_mgr* settings = data().cfg_mgr.get();
    settings->lock();
    settings->pop_busi_notice = 1;
    settings->unlock();
    qel::glb::inotice_center_mgr* centre = nullptr;
    ASSERT_TRUE(data().root->create_notice_center(&centre));
    send_biz_notice(*centre, {.type = L"video",
                              .link = L"http://meet.example/room?isPopup=true&fromUser=1002&videoType=0&videoId=77"
                                      L"&enterId=5"});
    centre->release();
    dlg_dock* dock = dlg_dock::current();
    ASSERT_NE(dock, nullptr);
    // fire_timer returns false once the timer no longer runs, so the loop plays the whole slide
    // without waiting for real time. The limit of 200 turns a slide that never ends into a failure
    // instead of a hang.
    for (int ticks = 0; uitest::fire_timer(*dock, dlg_dock::slide_timer_id); ++ticks) ASSERT_LT(ticks, 200);

    const QImage image = grab_of(*dock, "video_invitation.png");
    EXPECT_EQ(image.width(), 340 * kScale);
    UiLib::CPaintManagerUI& pm = dock->GetPaintManager();
    for (const wchar_t* name : {L"btn_join_webmeet", L"btn_reject_webmeet"})
        EXPECT_GT(ink(image, pm.FindControl(name)->GetPos(), kScale), 20 * kScale * kScale)
            << qPrintable(QString::fromWCharArray(name));
    // Counted in device pixels with none allowed, so at scale 2 even one blended pixel on the ring
    // fails.
    EXPECT_EQ(grab_checks::off_border_pixels(image, qRgb(0x3C, 0x40, 0x43), kScale), 0)
        << "device pixels of the outer ring in another colour";
    // The handle is taken before Close, because the check afterwards needs it when the window
    // itself may be gone.
    const UiLib::HWND shown = dock->GetHWND();
    dock->Close(0);
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(shown); }));
    winport::set_sound_sink(previous_sink);
}

}  // namespace

TEST_F(PopupGrab, ALongEnterpriseNameEndsInAnEllipsisWithinItsRowAndIsWholeInTheTooltip) {
    ASSERT_TRUE(scaled);
    ent_row_window window;
    ASSERT_NE(window.Create(nullptr, L"ent_row", UiLib::WS_VISIBLE, 0), nullptr);
    auto* rows = dynamic_cast<UiLib::CContainerUI*>(window.GetPaintManager().FindControl(L"rows"));
    ASSERT_NE(rows, nullptr);
    // At about 14 px a glyph, 40 of them need some 560 px, more than twice the 240 px where ink
    // may end, so the name has to be shortened.
    const std::wstring long_name(40, L'企');
    auto* row = new ComboEntItem(5, L"");
    rows->Add(row);
    row->SetEntName(long_name);
    window.ShowWindow(true, false);
    ASSERT_TRUE(uitest::pump_paints());
    const QImage image = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(
        image.save(QDir(QString::fromStdString(tree.root().string())).filePath("ent_row.png"), "PNG"));
    ASSERT_NE(row->name_label(), nullptr);
    EXPECT_EQ(row->name_label()->GetToolTip(), long_name);

    // Ink ends inside the label's text area (250 px less its padding of 10) ...
    EXPECT_EQ(ink(image, UiLib::RECT{240, 0, 300, 40}, kScale), 0);
    // ... and its last cell is the ellipsis: a few dots, far less ink than a whole glyph.
    int right = 0;
    // Scans one logical column at a time and keeps the edge just past the last one with ink. If
    // column 235 is the last, `right` is 236 and the last cell spans 222 to 236.
    for (int x = 0; x < 240; ++x)
        if (ink(image, UiLib::RECT{x, 0, x + 1, 40}, kScale) > 0) right = x + 1;
    ASSERT_GT(right, 200) << "the name fills the row";
    const int first_glyph = ink(image, UiLib::RECT{10, 0, 24, 40}, kScale);
    const int last_cell = ink(image, UiLib::RECT{right - 14, 0, right, 40}, kScale);
    EXPECT_GT(first_glyph, 0);
    // Doubling avoids a division: with 60 inked pixels in the first glyph, 29 in the last cell
    // pass and 30 fail.
    EXPECT_LT(last_cell * 2, first_glyph) << "dots, not a cut glyph";
    // The window closes by posted steps, which must have run before it leaves this scope.
    const UiLib::HWND handle = window.GetHWND();
    window.Close();
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }));
}

TEST_F(PopupGrab, TheBusinessNoticePopUpDrawsItsCaptionSubjectEnterpriseTimeAndSummary) {
    ASSERT_TRUE(scaled);
    qel::glb::icfg_mgr* settings = data().cfg_mgr.get();
    settings->lock();
    settings->pop_busi_notice = 1;
    settings->unlock();
    qel::glb::inotice_center_mgr* centre = nullptr;
    ASSERT_TRUE(data().root->create_notice_center(&centre));
    send_biz_notice(*centre, {.type = L"请假",
                              .subject = L"请假审批",
                              .summary = L"张三提交了请假申请",
                              .enterprise = L"米沃科技"});
    centre->release();
    // Three timers lead to the finished pop-up, and their order matters: the main window's timer
    // brings it up, its start timer begins the slide, and its step timer is fired until it stops.
    // Grabbing earlier would catch the window part-way through its slide.
    ASSERT_TRUE(uitest::fire_timer(*window, dlg_ferlo_main::biz_popup_timer_id));
    dlg_busi_notice& popup = *dlg_busi_notice::current();
    ASSERT_TRUE(uitest::fire_timer(popup, dlg_busi_notice::slide_start_timer_id));
    for (int ticks = 0; uitest::fire_timer(popup, dlg_busi_notice::slide_step_timer_id); ++ticks)
        ASSERT_LT(ticks, 100);

    const QImage image = grab_of(popup, "busi_notice.png");
    EXPECT_EQ(image.width(), 304 * kScale);
    EXPECT_EQ(image.height(), 171 * kScale);
    UiLib::CPaintManagerUI& pm = popup.GetPaintManager();
    for (const wchar_t* name : {L"lab_caption", L"lab_title", L"lab_company", L"lab_content"})
        expect_drawn(image, pm.FindControl(name), 20);
    // The time is checked for ink alone, with half the threshold of the other labels: more than 10
    // pixels at scale 1, more than 40 at scale 2.
    EXPECT_GT(ink(image, pm.FindControl(L"lab_time")->GetPos(), kScale), 10 * kScale * kScale);
    popup.Close(0);
}

TEST_F(PopupGrab, TheTrayListDrawsABuddyAMentioningGroupWithItsBlueBadgeAndABusinessRowOfManyNotices) {
    ASSERT_TRUE(scaled);
    add_group(data(), 501, L"项目群", 0, {{20002, L"张三"}});
    // Neither message names a sender, and the group's has no text either. The line expected below,
    // 张三：你好, therefore comes from the helper's defaults and from the member added to group 501
    // above.
    send_tray_chat({.type = qel::e_single_chat, .session_id = L"20003", .text = L"在吗", .time = 1});
    send_tray_chat({.type = qel::e_tribe_chat, .session_id = L"501", .time = 2, .at_me = true});
    dlg_tray_msg_list& list = *tray_tool::instance().list();
    list.push_busi_notice(tray_type_show{L"oa_approve", L"审批", L"请假申请", 120, 3, true});
    list.refresh_and_place();
    list.show_list(true);
    ASSERT_EQ(list.rows()->GetCount(), 3);

    const QImage image = grab_of(list, "tray_list.png");
    EXPECT_EQ(image.width(), dlg_tray_msg_list::list_width * kScale);
    EXPECT_EQ(image.height(), list.cal_dlg_height(3) * kScale);
    // Rows stand newest first: the business notice has time 3, the group 2 and the buddy 1. Its
    // count of 120 is above what the badge spells out, hence 99+.
    auto* business = list.rows()->GetItemAt(0);
    auto* group = list.rows()->GetItemAt(1);
    auto* buddy = list.rows()->GetItemAt(2);
    EXPECT_EQ(business->FindControl(L"tray_msg_count")->GetText(), L"99+");
    EXPECT_GT(ink(image, business->FindControl(L"tray_msg_count")->GetPos(), kScale), 20 * kScale * kScale);
    expect_drawn(image, business->FindControl(L"tray_name"), 10);
    EXPECT_EQ(group->FindControl(L"tray_last")->GetText(), L"张三：你好");
    expect_drawn(image, group->FindControl(L"tray_last"), 20);
    expect_drawn(image, group->FindControl(L"lab_at_me"), 10);
    expect_drawn(image, buddy->FindControl(L"tray_last"), 10);
    EXPECT_GT(ink(image, buddy->FindControl(L"tray_icon")->GetPos(), kScale), 300 * kScale * kScale)
        << "the default face";
    EXPECT_GT(ink(image, business->FindControl(L"tray_icon")->GetPos(), kScale), 300 * kScale * kScale)
        << "the default picture of a notice type";
    // The wide badge is one red pill: its middle is filled above the text too.
    const UiLib::RECT wide = business->FindControl(L"tray_msg_count")->GetPos();
    // Samples one logical pixel below the top edge, half-way across. With left 100, right 126 and
    // top 10 at scale 2, that is device pixel (226, 22).
    const QColor middle = image.pixelColor((wide.left + wide.right) / 2 * kScale, (wide.top + 1) * kScale);
    EXPECT_GT(middle.red(), 200);
    EXPECT_LT(middle.green(), 120);

    // A muted group's badge is blue, a buddy's red.
    const auto badge_colour = [&](UiLib::CControlUI* row) {
        const UiLib::RECT rc = row->FindControl(L"tray_msg_count")->GetPos();
        return image.pixelColor((rc.left + 2) * kScale, (rc.top + rc.bottom) / 2 * kScale);
    };
    EXPECT_GT(badge_colour(group).blue(), badge_colour(group).red());
    EXPECT_GT(badge_colour(buddy).red(), badge_colour(buddy).blue());
    // The list belongs to the tray_tool singleton and not to this test, so it is hidden again
    // here.
    list.show_list(false);
}
