// Business notices in the main window over the real global data: the pop-up of the newest notice
// of a burst and the video-meeting invitation dock, with the recording sound sink, the screen
// geometry set by the test and the window timers driven one tick at a time.
#include <QImage>
#include <QWidget>
#include <ctime>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_busi_notice.h"
#include "ferlo_host/dlg_dock.h"
#include "ferlo_host/host_events.h"
#include "interface/event_ids.h"
#include "interface/notice_center_interface.h"
#include "interface/notice_interface.h"
#include "main_window_tree.h"
#include "notice_push.h"
#include "uilib/event_center.h"
#include "uilib/paint_manager.h"
#include "uilib/screen.h"
#include "uilib/window_geometry.h"
#include "uitest/ui_driver.h"
#include "winport/sound.h"

using namespace ferlo;
namespace events = qel::kx::events;

namespace {

// The tests check these values again later: fromUser 1002 is the text of lbl_userid, and videoId
// 77 is the number in the SendwebmeetUserDefineMsg records.
constexpr const wchar_t* kInvitation =
    L"http://meet.example/room?isPopup=true&fromUser=1002&videoType=0&videoId=77&enterId=5";

// A test sends its notices with notify and then fires the window timers itself, so no result waits
// on real time. The sound sink and the screen geometry reach beyond the fixture object, which is
// why TearDown undoes both.
class Notices : public MainWindowTree {
protected:
    void SetUp() override {
        MainWindowTree::SetUp();
        sound = std::make_shared<winport::RecordingSoundSink>();
        previous_sink = winport::set_sound_sink(sound);
        // The screen is 1920 x 1080 and the work area ends at 1040, which leaves a 40 px strip at
        // the bottom. The positions expected in the tests are worked out from these numbers.
        UiLib::SetScreenGeometry(UiLib::RECT{0, 0, 1920, 1080}, UiLib::RECT{0, 0, 1920, 1040});
        qel::glb::icfg_mgr* settings = data().cfg_mgr.get();
        settings->lock();
        settings->pop_busi_notice = 1;
        settings->unlock();
        // A failure here skips the test body, so the tests can use centre without checking it.
        ASSERT_TRUE(data().root->create_notice_center(&centre));
    }
    void TearDown() override {
        // TearDown also runs after a SetUp that failed, when centre may still be null. The release
        // comes before the base class takes down the data whose root created the centre.
        if (centre) centre->release();
        UiLib::ClearScreenGeometry();
        winport::set_sound_sink(previous_sink);
        MainWindowTree::TearDown();
    }
    void notify(const notice_fields& fields) { send_biz_notice(*centre, fields); }
    // Needs an open pop-up: current() is null before the pop-up timer has fired and again after
    // the pop-up closes.
    dlg_busi_notice& popup() { return *dlg_busi_notice::current(); }
    std::wstring popup_text(const wchar_t* name) {
        return popup().GetPaintManager().FindControl(name)->GetText().str();
    }
    bool popup_shows(const wchar_t* name) { return popup().GetPaintManager().FindControl(name)->IsVisible(); }
    // The pop-up's slide, one tick at a time, until it stands.
    void slide_popup() {
        // The start timer fires once, then the step timer until fire_timer returns false because
        // the pop-up has stopped it. A slide that never ends fails at the hundredth tick instead
        // of hanging the run.
        ASSERT_TRUE(uitest::fire_timer(popup(), dlg_busi_notice::slide_start_timer_id));
        int ticks = 0;
        while (uitest::fire_timer(popup(), dlg_busi_notice::slide_step_timer_id)) ASSERT_LT(++ticks, 100);
    }
    UiLib::RECT frame(UiLib::CWindowWnd& window) {
        UiLib::RECT rc{};
        UiLib::GetWindowRect(window.GetHWND(), &rc);
        return rc;
    }
    // The dock's slide, one tick at a time, until it stands; the left edge after each tick.
    std::vector<int> slide_dock() {
        // The dock must stay open during the loop. A slide that does not stop leaves the loop with
        // 201 positions, which the sixty-second test rejects by its limit of 200.
        std::vector<int> lefts;
        while (uitest::fire_timer(*dlg_dock::current(), dlg_dock::slide_timer_id)) {
            lefts.push_back(frame(*dlg_dock::current()).left);
            if (lefts.size() > 200) break;
        }
        return lefts;
    }

    // Shared with the installed sink, so a test can read the play and stop counts while the window
    // uses it.
    std::shared_ptr<winport::RecordingSoundSink> sound;
    // Whatever sink was installed before SetUp, kept so that TearDown can put it back.
    std::shared_ptr<winport::SoundSink> previous_sink;
    // An owned reference, taken in SetUp and released in TearDown.
    qel::glb::inotice_center_mgr* centre = nullptr;
};

}  // namespace

TEST_F(Notices, BurstPopsUpOnlyTheNewestNoticeWhichSlidesUpAndClosesAfterTenSeconds) {
    // The three notices differ only in their subject, so the title alone shows which one was kept.
    for (const wchar_t* subject : {L"first", L"second", L"third"}) notify({.subject = subject});
    EXPECT_EQ(dlg_busi_notice::current(), nullptr) << "nothing before timer 4014";
    // One firing serves the whole burst: the three notices share this timer, and the tick shows
    // the last of them.
    ASSERT_TRUE(uitest::fire_timer(*window, dlg_ferlo_main::biz_popup_timer_id));
    ASSERT_NE(dlg_busi_notice::current(), nullptr);
    EXPECT_EQ(UiLib::FindWindows(L"dlg_busi_notice").size(), 1u);
    EXPECT_EQ(popup_text(L"lab_title"), L"third");
    EXPECT_EQ(popup_text(L"lab_caption"), L"oa_approve") << "an unknown type shows its code";
    EXPECT_EQ(popup_text(L"lab_company"), L"Acme");
    EXPECT_EQ(popup_text(L"lab_time"), L" - 10:30");
    EXPECT_EQ(popup_text(L"lab_content"), L"summary");
    EXPECT_FALSE(popup().GetWidget()->isVisible()) << "hidden below the work area until the slide";
    // 1040 is the bottom of the work area, so the window waits with its top edge exactly there.
    EXPECT_EQ(frame(popup()).top, 1040);

    slide_popup();
    EXPECT_TRUE(popup().GetWidget()->isVisible());
    // The slide ends at left 1606 and top 864, which is 304 + 10 px in from the right edge and 171
    // + 5 px up from the bottom of the work area.
    EXPECT_EQ(frame(popup()).left, 1920 - 304 - 10);
    EXPECT_EQ(frame(popup()).top, 1040 - 171 - 5);
    EXPECT_TRUE(UiLib::IsWindowEnabled(popup().GetHWND()));

    // The handle is taken before the close because popup() cannot be used afterwards. current()
    // turns null at once, while the window itself may go only when messages are pumped.
    const UiLib::HWND shown = popup().GetHWND();
    ASSERT_TRUE(uitest::fire_timer(popup(), dlg_busi_notice::close_timer_id));
    EXPECT_EQ(dlg_busi_notice::current(), nullptr);
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(shown); }));
}

TEST_F(Notices, TheCaptionIsTheNameOfAKnownTypeAndTheCodeOfAnUnknownOne) {
    qel::data::IBizTypeInfo* type = nullptr;
    // The type has to be stored before the first notice is sent, since the caption is looked up
    // from it.
    ASSERT_TRUE(centre->CreateBizType(&type));
    type->typeCode->assign(L"oa_approve");
    type->typeName->assign(L"审批");
    EXPECT_TRUE(centre->InsertType(type)) << "the type reaches the business database";
    type->release();
    struct which {
        const wchar_t* code;
        const wchar_t* caption;
    };
    // Only oa_approve was inserted above, so hr_leave has no name to show and falls back to its
    // code.
    for (const which& each : {which{L"oa_approve", L"审批"}, which{L"hr_leave", L"hr_leave"}}) {
        notify({.type = each.code});
        ASSERT_TRUE(uitest::fire_timer(*window, dlg_ferlo_main::biz_popup_timer_id));
        EXPECT_EQ(popup_text(L"lab_caption"), each.caption);
    }
}

TEST_F(Notices, RefillsReplaceTheContentInTheSamePopUp) {
    // Without an enterprise the company label is hidden and the time loses its " - " prefix. The
    // multi_graph_general template shows a fixed sentence even though the notice still carries the
    // default summary.
    notify({.enterprise = L"", .template_code = L"multi_graph_general"});
    ASSERT_TRUE(uitest::fire_timer(*window, dlg_ferlo_main::biz_popup_timer_id));
    const UiLib::HWND first = popup().GetHWND();
    EXPECT_FALSE(popup_shows(L"lab_company"));
    EXPECT_EQ(popup_text(L"lab_time"), L"10:30");
    EXPECT_EQ(popup_text(L"lab_content"), L"您收到一条多图文通知，请点击查看");

    // The defaults bring back "Acme" and the plain template, so the refill has to show the label
    // that the first notice hid. The equal handle proves that the window was reused.
    notify({.subject = L"again"});
    ASSERT_TRUE(uitest::fire_timer(*window, dlg_ferlo_main::biz_popup_timer_id));
    EXPECT_EQ(popup().GetHWND(), first);
    EXPECT_TRUE(popup_shows(L"lab_company"));
    EXPECT_EQ(popup_text(L"lab_title"), L"again");

    for (notice_fields skipped : {notice_fields{.subject = L"read", .read = 1}}) notify(skipped);
    // False means that the timer is not running: the read notice never started it.
    EXPECT_FALSE(uitest::fire_timer(*window, dlg_ferlo_main::biz_popup_timer_id))
        << "a read notice pops up nothing";
}

TEST_F(Notices, ReadingTheShownTypeClosesThePopUpEvenDuringTheSlide) {
    notify({.type = L"oa_approve"});
    ASSERT_TRUE(uitest::fire_timer(*window, dlg_ferlo_main::biz_popup_timer_id));
    // The start and a single step leave the slide unfinished, so the read event arrives while the
    // pop-up is still moving.
    ASSERT_TRUE(uitest::fire_timer(popup(), dlg_busi_notice::slide_start_timer_id));
    ASSERT_TRUE(uitest::fire_timer(popup(), dlg_busi_notice::slide_step_timer_id));
    const UiLib::HWND shown = popup().GetHWND();
    // The event passes the address of the type code in WPARAM. The string is a local that outlives
    // the SendEvent call.
    qel::kx::str_impl other;
    other.assign(L"hr_leave");
    get_main_event_center().SendEvent(events::EVT_NOTICE_TYPE_READ, reinterpret_cast<UiLib::WPARAM>(&other),
                                      0);
    // A zero WPARAM names no type and must not count as a match.
    get_main_event_center().SendEvent(events::EVT_NOTICE_TYPE_READ, 0, 0);
    EXPECT_NE(dlg_busi_notice::current(), nullptr) << "another type, or none, leaves it";
    qel::kx::str_impl same;
    same.assign(L"oa_approve");
    get_main_event_center().SendEvent(events::EVT_NOTICE_TYPE_READ, reinterpret_cast<UiLib::WPARAM>(&same),
                                      0);
    EXPECT_EQ(dlg_busi_notice::current(), nullptr);
    ASSERT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(shown); }));
    // What the closing posted runs before the next case.
    ASSERT_TRUE(uitest::pump_posted());
}

TEST_F(Notices, LookOverOpensTheTypeInTheMessageCentreAndSettingsLeaveThePopUp) {
    notify({.type = L"oa_approve"});
    ASSERT_TRUE(uitest::fire_timer(*window, dlg_ferlo_main::biz_popup_timer_id));
    slide_popup();
    // Opening the settings must leave the pop-up in place, as the next step clicks another button
    // in it.
    ASSERT_TRUE(uitest::click(popup(), popup().GetPaintManager(), L"btn_set"));
    EXPECT_NE(dlg_busi_notice::current(), nullptr);
    const UiLib::HWND shown = popup().GetHWND();
    // The main window's "message" tab is chosen before the message centre shows the type.
    std::vector<std::wstring> tabs;
    // The handler looks at the record at the moment the tab event arrives. If ShowNotice had
    // already been called, the entry would read "message late" and the comparison below would
    // fail, so this checks the order as well as the tab.
    UiLib::EventHandler select_tab = [&](UiLib::EventArgs& args) {
        const bool shown_yet = !tree.record_starting("message.dll ShowNotice").empty();
        tabs.push_back(static_cast<const wchar_t*>(args.lpParam) + std::wstring(shown_yet ? L" late" : L""));
    };
    UiLib::EventCenter::GetInstance().RegisterEvent(EVT_SELECT_MAIN_TAB, &select_tab);
    ASSERT_TRUE(uitest::click(popup(), popup().GetPaintManager(), L"btn_look_over"));
    // The handler is a local registered by its address, so it has to be removed before the test
    // returns. Removing it right after the click also means that the tab must be chosen during the
    // click.
    UiLib::EventCenter::GetInstance().RemoveEvent(EVT_SELECT_MAIN_TAB, &select_tab);
    ASSERT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(shown); }));
    EXPECT_EQ(tabs, (std::vector<std::wstring>{L"message"}));
    // The bare "message.dll" prefix matches whichever function was called, so this also shows that
    // ShowNotice was the only call.
    EXPECT_EQ(tree.record_starting("message.dll"),
              (std::vector<std::string>{"message.dll ShowNotice oa_approve"}));
}

TEST_F(Notices, VideoInvitationRingsSlidesInAndDeclinesAfterSixtySeconds) {
    notify({.type = L"video", .link = kInvitation});
    // No timer is fired first: unlike the pop-up, the dock opens while the event is being sent.
    ASSERT_NE(dlg_dock::current(), nullptr);
    EXPECT_EQ(sound->play_count("sound/callin.wav"), 1);
    ASSERT_FALSE(sound->requests().empty());
    EXPECT_NE(sound->requests().back().flags & winport::SND_LOOP, 0u);
    const std::vector<int> lefts = slide_dock();
    ASSERT_GE(lefts.size(), 3u);
    ASSERT_LE(lefts.size(), 200u);
    // From the screen's right edge, 20 px a tick; the last step stops at the final place.
    const int final_left = 1920 - 16 - 340;
    // final_left is 1564. A dock that starts at 1920 reaches 1580 after 17 steps of 20 px, and its
    // last step is only 16 px, so the difference is checked only for positions still to the right
    // of the final one.
    for (size_t i = 1; i < lefts.size(); ++i) {
        if (lefts[i] > final_left)
            EXPECT_EQ(lefts[i - 1] - lefts[i], 20) << "tick " << i;
        else
            EXPECT_EQ(lefts[i], final_left) << "tick " << i;
    }
    // The list begins after the first tick, so the start itself is not in it. A left edge above
    // 1580 means that less than the full 340 px of the dock is on the screen.
    EXPECT_GT(lefts.front(), 1920 - 340) << "it starts at the right edge";
    EXPECT_EQ(frame(*dlg_dock::current()).left, final_left);
    EXPECT_EQ(frame(*dlg_dock::current()).top, 240);

    // A second invitation during the first is dropped with a log line. It carries the same id and
    // link, so the line must contain "m1" and the whole address.
    notify({.type = L"video", .link = kInvitation});
    EXPECT_TRUE(
        logged(std::string("dlg_ferlo_main::on_biz_notify: has one video exist, filter msgid[m1], url[") +
               "http://meet.example/room?isPopup=true&fromUser=1002&videoType=0&videoId=77&enterId=5]"));

    // WPARAM is the meeting's id. 78 differs from the 77 of the link, so the dock has to stay
    // open.
    get_main_event_center().SendEvent(events::EVT_VIDEO_MEETING_USER_DEFINE_MSG, 78, 0);
    ASSERT_NE(dlg_dock::current(), nullptr) << "another meeting's answer leaves it";
    // Firing the timer by hand takes the place of the sixty seconds.
    ASSERT_TRUE(uitest::fire_timer(*dlg_dock::current(), dlg_dock::timeout_timer_id));
    ASSERT_TRUE(uitest::pump_until([&] { return dlg_dock::current() == nullptr; }));
    // The first number is the videoId and the second the answer: 0 for declined here, 1 for joined
    // in the next test.
    EXPECT_EQ(tree.record_starting("talkpane.dll"),
              (std::vector<std::string>{"talkpane.dll SendwebmeetUserDefineMsg 77 0"}));
    EXPECT_GE(sound->stop_count(), 1);
}

TEST_F(Notices, JoiningOpensTheMeetingAndAnAnswerElsewhereClosesSilently) {
    // The work area now ends at 1860 on the right and keeps the full height, so the dock has to
    // stop at 1504 instead of 1564.
    UiLib::SetScreenGeometry(UiLib::RECT{0, 0, 1920, 1080}, UiLib::RECT{0, 0, 1860, 1080});
    notify({.type = L"video", .link = kInvitation});
    ASSERT_NE(dlg_dock::current(), nullptr);
    slide_dock();
    EXPECT_EQ(frame(*dlg_dock::current()).left, 1860 - 16 - 340) << "left of a taskbar at the right";
    ASSERT_TRUE(
        uitest::click(*dlg_dock::current(), dlg_dock::current()->GetPaintManager(), L"btn_join_webmeet"));
    ASSERT_TRUE(uitest::pump_until([&] { return dlg_dock::current() == nullptr; }));
    EXPECT_EQ(
        tree.record_starting("browser.dll open_url "),
        (std::vector<std::string>{
            std::string("browser.dll open_url ") +
            "http://meet.example/room?isPopup=true&fromUser=1002&videoType=0&videoId=77&enterId=5 3 -1 5 0 0"}));
    EXPECT_EQ(tree.record_starting("talkpane.dll"),
              (std::vector<std::string>{"talkpane.dll SendwebmeetUserDefineMsg 77 1"}));

    // The first dock must be gone by now, because an invitation that arrives while one is open is
    // filtered.
    notify({.type = L"video", .link = kInvitation});
    ASSERT_NE(dlg_dock::current(), nullptr);
    get_main_event_center().SendEvent(events::EVT_VIDEO_MEETING_USER_DEFINE_MSG, 77, 0);
    ASSERT_TRUE(uitest::pump_until([&] { return dlg_dock::current() == nullptr; }));
    // The one record is the answer from joining above; a report for the second invitation would
    // make it two.
    EXPECT_EQ(tree.record_starting("talkpane.dll").size(), 1u) << "answered elsewhere: nothing reported";
}

TEST_F(Notices, VideoNoticesThatDoNotAskForThePopUpOnlyLog) {
    struct which {
        const wchar_t* link;
        int32_t kind;
        const char* line;
    };
    // The value of isPopup is compared with its case, so "True" is refused just like a missing
    // parameter. The third link does ask for the pop-up, but kind 1, sent as recvMode, stops it.
    for (const which& each :
         {which{L"http://m/r?isPopup=True&videoId=1", 0,
                "dlg_ferlo_main::on_biz_notify: video isPopup not true"},
          which{L"http://m/r?videoId=1", 0, "dlg_ferlo_main::on_biz_notify: video isPopup not true"},
          which{kInvitation, 1, "dlg_ferlo_main::on_biz_notify: video not online, filter msgid[m1]"}}) {
        notify({.type = L"video", .link = each.link, .kind = each.kind});
        EXPECT_EQ(dlg_dock::current(), nullptr);
        bool found = false;
        for (const std::string& line : log_lines())
            found = found || line.find(each.line) != std::string::npos;
        EXPECT_TRUE(found) << each.line;
    }
}

// Needs no window, hence a plain TEST without the fixture.
TEST(LinkQuery, ValuesOfTheQueryByTheFirstOccurrenceOfTheName) {
    struct which {
        const wchar_t* url;
        const wchar_t* name;
        const wchar_t* value;
    };
    // A missing name and an address without a query both give an empty string. In the last row the
    // first "a=" lies inside "xa=1", so the result is 1 and not 2.
    for (const which& each : {which{kInvitation, L"videoId", L"77"}, which{kInvitation, L"enterId", L"5"},
                              which{kInvitation, L"isPopup", L"true"}, which{kInvitation, L"missing", L""},
                              which{L"http://m/r?a=1", L"a", L"1"}, which{L"http://m/r", L"a", L""},
                              which{L"http://m/r?xa=1&a=2", L"a", L"1"}}) {
        EXPECT_EQ(link_query_value(each.url, each.name), each.value) << each.name;
    }
}

TEST_F(Notices, SpeakerButtonsMuteTheSoundCardAndTheInvitersNewFaceShows) {
    notify({.type = L"video", .link = kInvitation});
    ASSERT_NE(dlg_dock::current(), nullptr);
    slide_dock();
    dlg_dock& dock = *dlg_dock::current();
    UiLib::CPaintManagerUI& pm = dock.GetPaintManager();
    EXPECT_EQ(pm.FindControl(L"lbl_userid")->GetText(), L"1002");
    EXPECT_EQ(pm.FindControl(L"lbl_title")->GetText(), L"邀请您加入视频会议");
    // The two speaker buttons take turns: a click hides the one pressed and shows the other, so
    // the second click has to go to btn_speaker_mute.
    ASSERT_TRUE(uitest::click(dock, pm, L"btn_speaker"));
    EXPECT_FALSE(pm.FindControl(L"btn_speaker")->IsVisible());
    EXPECT_TRUE(pm.FindControl(L"btn_speaker_mute")->IsVisible());
    ASSERT_TRUE(uitest::click(dock, pm, L"btn_speaker_mute"));
    EXPECT_TRUE(pm.FindControl(L"btn_speaker")->IsVisible());
    // The list is compared in order: mute first, then unmute.
    EXPECT_EQ(
        tree.record_starting("qel_sound_card.dll"),
        (std::vector<std::string>{"qel_sound_card.dll set_mute_b 1", "qel_sound_card.dll set_mute_b 0"}));

    qel::kx::str_impl face;
    face.assign(L"/faces/1002.png");
    // WPARAM is the user's id and LPARAM the address of the picture's path. 1003 is not the
    // inviter, so the path must not reach the label.
    get_main_event_center().SendEvent(events::EVT_USER_FACE_CHANGED, 1003,
                                      reinterpret_cast<UiLib::LPARAM>(&face));
    EXPECT_EQ(pm.FindControl(L"lbl_face")->GetBkImage().str().find(L"1002.png"), std::wstring::npos)
        << "another user's face changes nothing";
    get_main_event_center().SendEvent(events::EVT_USER_FACE_CHANGED, 1002,
                                      reinterpret_cast<UiLib::LPARAM>(&face));
    // The path is wrapped in the control's image syntax, with bilinear scaling added.
    EXPECT_EQ(pm.FindControl(L"lbl_face")->GetBkImage().str(), L"file='/faces/1002.png' zoomalg='bilinear'");
}

TEST_F(Notices, TheDefaultFaceOfTheDockIsOurPictureAtBothScales) {
    const std::wstring folder = UiLib::CPaintManagerUI::GetResourcePath().str() + L"callpad/ico/";
    // The @2x file has to be exactly twice as large, 200 px against 100.
    for (auto [file, side] : {std::pair{L"face_100x100.png", 100}, std::pair{L"face_100x100@2x.png", 200}}) {
        const QImage face(QString::fromStdWString(folder + file));
        EXPECT_EQ(face.size(), QSize(side, side)) << side;
        // A transparent corner pixel shows that the picture does not fill its square.
        EXPECT_EQ(qAlpha(face.pixel(0, 0)), 0) << "a round tile";
        // The sample point scales with the side: (50, 37) in the small picture, where 37.5 is cut
        // to 37, and (100, 75) in the large one.
        EXPECT_EQ(face.pixel(side / 2, side * 3 / 8), qRgb(0xFF, 0xFF, 0xFF)) << "the person's head";
    }
}
