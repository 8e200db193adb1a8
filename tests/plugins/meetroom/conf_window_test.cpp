// The conference window offscreen, on the engine's real session against the local service's
// meeting server: opening and reuse, the own row, the member and speaker changes the server
// pushes, the switches and quitting.
#include <QWidget>
#include <uilib/button.h>

#include "conf_window_fixture.h"
#include "interface/container_impl.h"
#include "full_screen_video.h"
#include "packet_subject.h"
#include "published_stream.h"
#include "render_window.h"
#include "rtmp_video_player.h"
#include "statebank/local_search_impl.h"
#include "statebank/pinyin_syllables.h"
#include "test_folders.h"

namespace {

using namespace conf_window_fixture;
using namespace qel::meetroom;

TEST_F(ConfWindowTest, OpeningLogsInAndTheSamePairBringsTheOneWindowForward) {
    conference_.open_conference(5, 7);
    ASSERT_NE(window(), nullptr);
    ASSERT_TRUE(uitest::pump_until([&] { return manager_.IsLoggedIn(); }));
    DlgWrapper* first = window();
    conference_.open_conference(5, 7);
    EXPECT_EQ(window(), first);
    EXPECT_NE(manager_.FindConfWindow(5, 8), first);

    ASSERT_NE(row(L"1001"), nullptr);
    EXPECT_EQ(row(L"1001")->GetName(), L"我");
    EXPECT_EQ(row(L"1001")->GetState(), MEMBER_IN_MEETING);
    EXPECT_TRUE(shows(L"btn_talking_camera_enable"));
    EXPECT_FALSE(shows(L"btn_talking_camera_disable"));
    auto* tabs = dynamic_cast<UiLib::CTabLayoutUI*>(first->GetPaintManager().FindControl(L"tab_list"));
    EXPECT_EQ(tabs->GetCurSel(), 0) << "opened from the page: the camera list";
    ASSERT_TRUE(uitest::click(*first, first->GetPaintManager(), L"btn_member"));
    EXPECT_EQ(tabs->GetCurSel(), 1);
    EXPECT_TRUE(uitest::grab_png(*first, test_folders::binary("/meetroom_window.png")));
    ASSERT_TRUE(uitest::click(*first, first->GetPaintManager(), L"btn_list"));
    EXPECT_FALSE(shows(L"layout_right"));
    ASSERT_TRUE(uitest::click(*first, first->GetPaintManager(), L"btn_list"));
    EXPECT_TRUE(shows(L"layout_right"));
}

TEST_F(ConfWindowTest, MembersAndSpeakersThatTheServerPushesBecomeRowsInStateOrder) {
    // Both entered first, so both speak: each row shows the talking mark and no recall button.
    other_member other;
    in_a_room_with(other);
    if (HasFatalFailure()) return;
    EXPECT_EQ(row(L"1002")->GetName(), L"李四");
    ASSERT_TRUE(uitest::pump_until([&] { return row(L"1001")->GetState() == MEMBER_SPEAKING; }));
    for (const wchar_t* user : {L"1001", L"1002"}) {
        EXPECT_TRUE(shown_row(user)->FindControl(L"btn_talking")->IsVisible()) << user;
        EXPECT_FALSE(shown_row(user)->FindControl(L"btn_recall")->IsVisible()) << user;
    }

    // An invited member who has not joined sorts below the ones in the meeting.
    window()->AddMemberItem(L"1003", L"Alice", L"")->SetState(MEMBER_OFFLINE);
    window()->SortMembers();
    auto* list = dynamic_cast<UiLib::CListUI*>(window()->GetPaintManager().FindControl(L"list_member"));
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(dynamic_cast<MemberListItem*>(list->GetItemAt(2))->GetUserId(), L"1003");
    EXPECT_TRUE(shown_row(L"1003")->FindControl(L"btn_recall")->IsVisible());
    EXPECT_FALSE(shown_row(L"1003")->FindControl(L"btn_talking")->IsVisible());
}

// A speaker who leaves (the server tells the member's departure and the speakers' change in
// either order) is offline in the list: no talking mark, the recall offered.
TEST_F(ConfWindowTest, ASpeakerWhoLeavesIsOfflineInTheList) {
    other_member other;
    in_a_room_with(other);
    if (HasFatalFailure()) return;
    ASSERT_NE(shown_row(L"1002"), nullptr);

    ASSERT_EQ(other.session->enter_room(0), 1);
    ASSERT_TRUE(uitest::pump_until([&] { return row(L"1002")->GetState() == MEMBER_OFFLINE; }))
        << "state " << row(L"1002")->GetState();
    // The window lays the row out again by itself: the recall button gets its place.
    UiLib::CControlUI* recall = row(L"1002")->FindControl(L"btn_recall");
    ASSERT_NE(recall, nullptr);
    EXPECT_TRUE(uitest::pump_until([&] { return recall->GetPos().right > recall->GetPos().left; }));
    EXPECT_FALSE(shown_row(L"1002")->FindControl(L"btn_talking")->IsVisible());
    EXPECT_TRUE(shown_row(L"1002")->FindControl(L"btn_recall")->IsVisible());
    EXPECT_EQ(row(L"1001")->GetState(), MEMBER_SPEAKING) << "the one who stays still speaks";
}

// The server's pushes sorted with statebank's pinyin: in each state Latin names first, then the
// Chinese ones by their spelling (pushed in the reverse order; the first four seated speak).
TEST_F(ConfWindowTest, PushedMembersSortByStateThenByThePinyinOfTheirNames) {
    statebank::local_search_impl search(statebank::module_syllable_rows());
    const auto spelled = [&](const wchar_t* name) {
        wchar_t full[201] = {}, initials[201] = {};
        search.to_pinyin(name, full, initials);
        return std::wstring(full);
    };
    ASSERT_TRUE(uitest::pump_until([&] { return spelled(L"张赵") == L"ZHANGZHAO"; }, 20000)) << "the pinyin table";
    search_ = &search;
    const std::vector<std::pair<int32_t, std::wstring>> seated{
        {2001, L"张三"}, {2002, L"王五"}, {2003, L"李四"}, {2004, L"阿明"},
        {2005, L"赵六"}, {2006, L"陈晨"}, {2007, L"Bob"}};
    std::vector<int32_t> ids;
    for (const auto& [id, name] : seated) {
        ids.push_back(id);
        faces_[std::to_wstring(id)] = {name, L""};
    }
    conference_.open_conference(5, 7);
    ASSERT_TRUE(uitest::pump_until([&] { return manager_.IsLoggedIn(); }));
    ASSERT_TRUE(manager_.EnterRoom(server_.add_room("Sorted", "", ids)));
    auto* list = dynamic_cast<UiLib::CListUI*>(window()->GetPaintManager().FindControl(L"list_member"));
    const auto shown = [&] {
        std::vector<std::wstring> rows;
        for (int i = 0; i < list->GetCount(); ++i) {
            const auto* row = dynamic_cast<MemberListItem*>(list->GetItemAt(i));
            rows.push_back(std::to_wstring(row->GetState()) + L" " + row->GetName());
        }
        return rows;
    };
    const std::vector<std::wstring> sorted{L"4 阿明", L"4 李四", L"4 王五", L"4 张三",
                                           L"3 Bob",  L"3 陈晨", L"3 我",   L"3 赵六"};
    EXPECT_TRUE(uitest::pump_until([&] { return shown() == sorted; }, 5000));
    EXPECT_EQ(shown(), sorted);
    // A member leaving moves down alone; the others keep their order.
    window()->SetMemberState(L"2002", MEMBER_OFFLINE);
    EXPECT_EQ(shown(), (std::vector<std::wstring>{L"4 阿明", L"4 李四", L"4 张三", L"3 Bob", L"3 陈晨", L"3 我",
                                                  L"3 赵六", L"0 王五"}));
    search_ = nullptr;
}

// A row out of the list's view makes its controls only when it comes into view, and then shows
// what it was told before as a row told the same in view does.
TEST_F(ConfWindowTest, ARowComingIntoViewShowsWhatItWasToldBefore) {
    conference_.open_conference(5, 7);
    ASSERT_TRUE(uitest::pump_until([&] { return manager_.IsLoggedIn(); }));
    using step = std::function<void(MemberListItem&)>;
    const auto state = [](int32_t s) { return step([s](MemberListItem& r) { r.SetState(s); }); };
    const step talking = [](MemberListItem& r) { r.ShowTalking(true); };
    const step no_recall = [](MemberListItem& r) { r.ShowRecall(false); };
    const std::vector<std::vector<step>> told = {
        {},                                                   // the skin's look: no state icon
        {state(MEMBER_OFFLINE), state(MEMBER_SPEAKING), talking},  // speaking keeps the last icon
        {talking, state(MEMBER_UNANSWERED)},                  // recall hides the talking mark
        {state(MEMBER_DIALING), state(MEMBER_IN_MEETING)},    // the icon cleared again
        {state(MEMBER_OFFLINE), no_recall},
    };
    DlgWrapper& open = *window();
    const auto add = [&](const std::wstring& id) { return open.AddMemberItem(id, L"成员" + id, L""); };
    std::vector<MemberListItem*> in_view, below;
    for (size_t i = 0; i < told.size(); ++i) in_view.push_back(add(L"2" + std::to_wstring(i)));
    shown_row(L"20");
    for (size_t i = 0; i < told.size(); ++i)
        for (const step& s : told[i]) s(*in_view[i]);
    for (int i = 0; i < 40; ++i) add(L"3" + std::to_wstring(i));
    for (size_t i = 0; i < told.size(); ++i) below.push_back(add(L"4" + std::to_wstring(i)));
    for (size_t i = 0; i < told.size(); ++i)
        for (const step& s : told[i]) s(*below[i]);
    open.GetPaintManager().UpdateLayout();
    EXPECT_EQ(below[0]->FindControl(L"lbl_state"), nullptr) << "out of view: no controls yet";

    auto* list = dynamic_cast<UiLib::CListUI*>(open.GetPaintManager().FindControl(L"list_member"));
    list->EnsureVisible(list->GetCount() - 1);
    open.GetPaintManager().UpdateLayout();
    const auto look = [](MemberListItem& r) {
        return std::make_tuple(r.GetState(), std::wstring(r.FindControl(L"lbl_state")->GetBkImage().GetData()),
                               r.FindControl(L"btn_recall")->IsVisible(), r.FindControl(L"btn_talking")->IsVisible(),
                               std::wstring(r.FindControl(L"lbl_state")->GetText().GetData()),
                               std::wstring(r.FindControl(L"btn_face")->GetBkImage().GetData()),
                               r.FindControl(L"lbl_name")->GetTextColor());
    };
    for (size_t i = 0; i < told.size(); ++i) {
        SCOPED_TRACE(i);
        for (const wchar_t* control : {L"lbl_state", L"btn_recall", L"btn_talking", L"lbl_name"})
            ASSERT_NE(below[i]->FindControl(control), nullptr) << control;
        EXPECT_EQ(look(*below[i]), look(*in_view[i]));
        EXPECT_EQ(std::wstring(below[i]->FindControl(L"lbl_name")->GetText().GetData()), L"成员4" + std::to_wstring(i));
    }
    EXPECT_EQ(std::get<4>(look(*below[4])), language(L"member_left")) << "the member who left";
    EXPECT_NE(std::get<5>(look(*below[4])).find(L"gray='true'"), std::wstring::npos) << "his grey face";
    EXPECT_EQ(std::get<4>(look(*below[1])), L"") << "speaking again: back in the meeting";
    EXPECT_EQ(std::get<5>(look(*below[1])).find(L"gray='true'"), std::wstring::npos);
    EXPECT_TRUE(std::get<2>(look(*below[2])));
}

TEST_F(ConfWindowTest, InvitingWithoutAVideoMakesRoom001AndCallsOnlyMembersNotAlreadyReached) {
    conference_.open_conference(5, 7);
    ASSERT_TRUE(uitest::pump_until([&] { return manager_.IsLoggedIn(); }));
    picker_.chosen = {L"1002", L"1003"};
    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btn_add_member"));
    EXPECT_EQ(toolkit_count(language(L"msgbox_text_no_share_video")), 1);
    EXPECT_EQ(picker_.preselected, std::vector<std::wstring>{L"1001"});
    const std::vector<loopback::MeetingRoom> rooms = server_.rooms();
    ASSERT_EQ(rooms.size(), 1u);
    EXPECT_EQ(rooms[0].name, "Room001");
    EXPECT_EQ(rooms[0].subject, "");
    EXPECT_EQ(rooms[0].flag, 1);
    const int32_t room = manager_.GetCurrRoom();
    EXPECT_EQ(room, rooms[0].id);
    const std::wstring sent = L" " + std::to_wstring(room) + L" 5 7 '' 0";
    std::sort(chat_.commands.begin(), chat_.commands.end());  // the picker's map has no order
    EXPECT_EQ(chat_.commands, (std::vector<std::wstring>{L"1002" + sent, L"1003" + sent}));
    for (const wchar_t* user : {L"1002", L"1003"}) {
        ASSERT_NE(row(user), nullptr) << user;
        EXPECT_EQ(row(user)->GetState(), MEMBER_DIALING);
        EXPECT_NE(std::wstring(shown_row(user)->FindControl(L"lbl_state")->GetBkImage().GetData()).find(L"dial.png"),
                  std::wstring::npos);
    }
    EXPECT_EQ(row(L"1002")->GetName(), L"李四");

    // One did not answer, the other is still being called: only the first is called again.
    window()->SetMemberState(L"1002", MEMBER_UNANSWERED);
    manager_.SetMemberState(L"1002", MEMBER_UNANSWERED);
    chat_.commands.clear();
    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btn_add_member"));
    EXPECT_EQ(chat_.commands, std::vector<std::wstring>{L"1002" + sent});
    EXPECT_EQ(row(L"1002")->GetState(), MEMBER_DIALING);
    EXPECT_EQ(server_.rooms().size(), 1u) << "the room is reused";
}

// The members a conversation's page hands the conference are called in once the window has signed
// in (not before, and the user himself not at all), as the window's own invitation calls them but
// without its picker or its question about a shared video; handed to a signed-in window, at once.
TEST_F(ConfWindowTest, MembersHandedWithTheConferenceAreCalledInOnceSignedIn) {
    auto* users = new qel::kx::ivec_uint32_impl;
    for (const uint32_t user : {1002u, 1001u, 1002u}) users->push_back(user);
    EXPECT_NE(conference_.invite_to_conference(5, 7, users), 0);
    users->release();
    ASSERT_NE(window(), nullptr);
    // Opened for a meeting with its members, the window shows them rather than the cameras.
    const auto* members_tab = dynamic_cast<UiLib::COptionUI*>(window()->GetPaintManager().FindControl(L"btn_member"));
    ASSERT_NE(members_tab, nullptr);
    EXPECT_TRUE(members_tab->IsSelected());
    const auto* lists = dynamic_cast<UiLib::CTabLayoutUI*>(window()->GetPaintManager().FindControl(L"tab_list"));
    ASSERT_NE(lists, nullptr);
    EXPECT_EQ(lists->GetCurSel(), 1);
    EXPECT_TRUE(chat_.commands.empty()) << "nobody is called before the window signed in";
    ASSERT_TRUE(uitest::pump_until([&] { return !chat_.commands.empty(); }));
    ASSERT_EQ(server_.rooms().size(), 1u);
    EXPECT_EQ(server_.rooms()[0].name, "Room001");
    const int32_t room = manager_.GetCurrRoom();
    EXPECT_EQ(room, server_.rooms()[0].id);
    EXPECT_EQ(chat_.commands, std::vector<std::wstring>{L"1002 " + std::to_wstring(room) + L" 5 7 '' 0"});
    EXPECT_EQ(toolkit_count(language(L"msgbox_text_no_share_video")), 0);
    EXPECT_TRUE(picker_.preselected.empty()) << "no picker";
    ASSERT_NE(row(L"1002"), nullptr);
    EXPECT_EQ(row(L"1002")->GetState(), MEMBER_DIALING);

    // The same window, signed in: the next member is called into the same room at once.
    users = new qel::kx::ivec_uint32_impl;
    users->push_back(1003u);
    EXPECT_NE(conference_.invite_to_conference(5, 7, users), 0);
    users->release();
    EXPECT_EQ(chat_.commands.back(), L"1003 " + std::to_wstring(room) + L" 5 7 '' 0");
    EXPECT_EQ(server_.rooms().size(), 1u);
}

// Closing a window leaves the room only when that window entered it; the session goes with the
// last window, and with it the login.
TEST_F(ConfWindowTest, ClosingAWindowEndsOnlyTheConferenceItEnteredAndTheLastEndsTheSession) {
    conference_.open_conference(5, 7);
    ASSERT_TRUE(uitest::pump_until([&] { return manager_.IsLoggedIn(); }));
    picker_.chosen = {L"1002"};
    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btn_add_member"));
    const int32_t room = manager_.GetCurrRoom();
    ASSERT_NE(room, 0);

    conference_.open_conference(5, 8);
    DlgWrapper* other = dynamic_cast<DlgWrapper*>(manager_.FindConfWindow(5, 8));
    ASSERT_NE(other, nullptr);
    other->Close(0);
    ASSERT_TRUE(uitest::pump_until([&] { return manager_.FindConfWindow(5, 8) == nullptr; }));
    EXPECT_EQ(manager_.GetCurrRoom(), room) << "the other window ended the first one's conference";
    EXPECT_TRUE(manager_.IsLoggedIn());

    window()->Close(0);
    ASSERT_TRUE(uitest::pump_until([&] { return window() == nullptr; }));
    EXPECT_EQ(manager_.GetCurrRoom(), 0);
    EXPECT_FALSE(manager_.IsLoggedIn()) << "logged in without a session";
}

// Closing another window leaves this window's shared video playing; its own close ends it.
TEST_F(ConfWindowTest, ClosingAWindowEndsOnlyItsOwnVideos) {
    conference_.open_conference(5, 7);
    ASSERT_TRUE(uitest::pump_until([&] { return manager_.IsLoggedIn(); }));
    // Nothing listens on port 1: the video stays, with its loading box.
    manager_.SetConfSubject(enter_room(), LR"({"serial":"s1","rtmpUrl":"rtmp://127.0.0.1:1/live/s1","userId":"1002"})");
    RtmpVideo* shared = nullptr;
    ASSERT_TRUE(uitest::pump_until([&] { return (shared = manager_.FindRtmpVideo(1)) != nullptr; }));
    EXPECT_EQ(shared->owner(), window()->GetHWND());

    conference_.open_conference(5, 8);
    DlgWrapper* other = dynamic_cast<DlgWrapper*>(manager_.FindConfWindow(5, 8));
    ASSERT_NE(other, nullptr);
    other->Close(0);
    ASSERT_TRUE(uitest::pump_until([&] { return manager_.FindConfWindow(5, 8) == nullptr; }));
    EXPECT_EQ(manager_.FindRtmpVideo(1), shared) << "the other window's close took this one's video";

    window()->Close(0);
    ASSERT_TRUE(uitest::pump_until([&] { return window() == nullptr; }));
    EXPECT_EQ(manager_.RtmpVideoCount(), 0);
}

TEST_F(ConfWindowTest, OnlyAnRtmpAddressInTheRoomSubjectIsTakenAsTheSharedVideo) {
    conference_.open_conference(5, 7);
    ASSERT_TRUE(uitest::pump_until([&] { return manager_.IsLoggedIn(); }));
    const int32_t room = enter_room();
    const std::wstring empty_url = L"DlgWrapper::ShowShareRtmpVideo(): rtmp url empty ";
    struct row {
        std::wstring subject;
        std::wstring line;
    };
    const row rows[] = {
        {L"not json", L"DlgWrapper::ShowShareRtmpVideo(): subject parse fail, json: not json"},
        {LR"({"serial":"s1"})", empty_url},
        {LR"({"serial":"s2","rtmpUrl":"http://127.0.0.1/live/s2"})", empty_url},
        {LR"({"serial":"s3","rtmpUrl":"file:///etc/passwd"})", empty_url},
        {LR"({"serial":"s4","rtmpUrl":"rtmp://"})", empty_url},
        {LR"({"serial":"s5","rtmpUrl":"RTMP://127.0.0.1/live/s5"})", L"DlgWrapper::ShowShareRtmpVideo(): serial[s5]"},
    };
    for (const row& r : rows) {
        const int before = log_->count(r.line);
        manager_.SetConfSubject(room, r.subject);
        EXPECT_TRUE(uitest::pump_until([&] { return log_->count(r.line) == before + 1; })) << r.subject;
    }
    EXPECT_EQ(log_->count(L"DlgWrapper::ShowShareRtmpVideo(): serial[s2]"), 0);
}

TEST_F(ConfWindowTest, AnAcceptedCallEntersThePendingRoomOnceLoggedIn) {
    const int32_t room = server_.add_room("Room001");
    auto* accepted = dynamic_cast<DlgWrapper*>(windows_.create_conference(5, 7, false));
    ASSERT_NE(accepted, nullptr);
    accepted->SetEnterOnLogin(true);
    accepted->SetPendingRoom(room);
    // The login was started by the window's start-up; its answer enters the room.
    EXPECT_TRUE(uitest::pump_until([&] { return manager_.GetCurrRoom() == room; }));
    EXPECT_TRUE(shows(L"btn_mic_enable"));
    EXPECT_TRUE(shows(L"btn_talking_camera_enable"));
    auto* tabs = dynamic_cast<UiLib::CTabLayoutUI*>(accepted->GetPaintManager().FindControl(L"tab_list"));
    EXPECT_EQ(tabs->GetCurSel(), 1) << "opened by a call: the member list";

    // A room the server does not know: the box, and the window stays out of any room.
    ASSERT_TRUE(manager_.LeaveRoom());
    accepted->SetPendingRoom(room + 100);
    events_.PostEvent(EVT_MR_CONF_STATE, 0, 0);
    EXPECT_TRUE(uitest::pump_until([&] { return toolkit_count(language(L"msgbox_text_no_room")) == 1; }));
}

TEST_F(ConfWindowTest, TheRoomsSharedVideoShowsWithItsLoadingBoxUntilItsFirstPicture) {
    published_stream stream("green");
    ASSERT_TRUE(stream.running()) << stream.nginx.error();
    conference_.open_conference(5, 7);
    ASSERT_TRUE(uitest::pump_until([&] { return manager_.IsLoggedIn(); }));
    const int32_t room = enter_room();
    PacketSubject subject;
    subject.serial = L"cam-1";
    subject.rtmpUrl = stream.wide_url();
    subject.userId = L"1002";
    std::wstring json;
    ASSERT_TRUE(subject.Pack(json));
    ASSERT_TRUE(stream.published());
    manager_.SetConfSubject(room, json);
    rtmp_video_player* shared = nullptr;
    ASSERT_TRUE(uitest::pump_until([&] {
        shared = dynamic_cast<rtmp_video_player*>(manager_.FindRtmpVideo(1));
        return shared != nullptr;
    }));
    const bool boxed = shared->HasLoadingBox();
    ASSERT_TRUE(uitest::pump_until([&] { return shared->HasPicture(); }, published_stream::picture_limit_ms));
    EXPECT_TRUE(boxed) << "the loading box covered the video first";
    EXPECT_TRUE(uitest::pump_until([&] { return !shared->HasLoadingBox(); }, 2000));
    EXPECT_EQ(shared->serial(), L"cam-1");
    EXPECT_EQ(manager_.RtmpVideoCount(), 1);
    EXPECT_FALSE(shows(L"panel_background"));
    const UiLib::RECT area = window()->GetPaintManager().FindControl(L"layout_panel")->GetPos();
    // The picture keeps its shape: a band across the middle of the area.
    const int middle = (area.top + area.bottom) / 2;
    EXPECT_TRUE(qelconf::test::grab_shows(*window(), {area.left + 20, middle - 40, area.right - 20, middle + 40},
                                          QColor(0, 128, 0), 40));

    // A double click on it shows it full screen; Esc brings it back to the whole area.
    uitest::double_click_at(*window(), UiLib::POINT{(area.left + area.right) / 2, middle});
    FullScreenVideo* full = FullScreenVideo::Current();
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(shared->full_screen());
    EXPECT_EQ(shared->host(), full->GetHWND());
    const UiLib::SIZE screen = full->GetPaintManager().GetClientSize();
    EXPECT_TRUE(qelconf::test::grab_shows(*full, {20, screen.cy / 2 - 40, screen.cx - 20, screen.cy / 2 + 40},
                                          QColor(0, 128, 0), 40));
    uitest::double_click_at(*window(), UiLib::POINT{(area.left + area.right) / 2, middle});
    EXPECT_EQ(FullScreenVideo::Current(), full) << "one full-screen window";
    uitest::press_key(*full, Qt::Key_Escape);
    EXPECT_TRUE(uitest::pump_until([&] { return FullScreenVideo::Current() == nullptr; }, 2000));
    EXPECT_FALSE(shared->full_screen());
    EXPECT_EQ(shared->host(), window()->GetHWND());
    EXPECT_EQ(shared->rect().left, area.left + 2);
    EXPECT_EQ(shared->rect().bottom, area.bottom - 2);
    EXPECT_TRUE(qelconf::test::grab_shows(*window(), {area.left + 20, middle - 40, area.right - 20, middle + 40},
                                          QColor(0, 128, 0), 40))
        << "playing on in the panel";

    // A new window size places the video in the new area.
    window()->ResizeClient(700, 500);
    ASSERT_TRUE(uitest::pump_paints());
    const UiLib::RECT resized = window()->GetPaintManager().FindControl(L"layout_panel")->GetPos();
    ASSERT_NE(resized.right, area.right);
    EXPECT_EQ(shared->rect().right, resized.right - 2);
    EXPECT_EQ(shared->rect().bottom, resized.bottom - 2);
}

TEST_F(ConfWindowTest, WithASharedVideoTheInvitationCarriesItsSnapshotAndAsksNothing) {
    conference_.open_conference(5, 7);
    ASSERT_TRUE(uitest::pump_until([&] { return manager_.IsLoggedIn(); }));
    const int32_t room = enter_room();
    // Nothing listens on port 1: the video exists with its data though it never plays.
    manager_.SetConfSubject(room, LR"({"serial":"cam-9","rtmpUrl":"rtmp://127.0.0.1:1/live/x","snapUrl":"http://pic/9.png"})");
    ASSERT_TRUE(uitest::pump_until([&] { return manager_.FindRtmpVideo(1) != nullptr; }));
    picker_.chosen = {L"1002"};
    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btn_add_member"));
    EXPECT_EQ(toolkit_count(language(L"msgbox_text_no_share_video")), 0);
    EXPECT_EQ(chat_.commands,
              std::vector<std::wstring>{L"1002 " + std::to_wstring(room) + L" 5 7 'http://pic/9.png' 0"});
    // Calling again carries the same snapshot.
    window()->Recall(L"1002");
    ASSERT_EQ(chat_.commands.size(), 2u);
    EXPECT_EQ(chat_.commands[1], chat_.commands[0]);
}

TEST_F(ConfWindowTest, DecliningTheQuestionInvitesNobody) {
    conference_.open_conference(5, 7);
    ASSERT_TRUE(uitest::pump_until([&] { return manager_.IsLoggedIn(); }));
    picker_.chosen = {L"1002"};
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_SECOND);
    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btn_add_member"));
    EXPECT_TRUE(chat_.commands.empty());
    EXPECT_TRUE(server_.rooms().empty());
}

TEST_F(ConfWindowTest, QuittingWithoutARoomClosesWithoutAQuestionAndInARoomAsksFirst) {
    conference_.open_conference(5, 7);
    ASSERT_TRUE(uitest::pump_until([&] { return manager_.IsLoggedIn(); }));
    enter_room();
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_SECOND);
    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btn_quit"));
    // Sentinel: a close the click asked for is posted before this marker.
    ASSERT_TRUE(uitest::pump_posted());
    ASSERT_NE(window(), nullptr) << "the question was declined";
    EXPECT_EQ(toolkit_count(language(L"msgbox_text_quit")), 1);

    ASSERT_TRUE(manager_.LeaveRoom());
    ASSERT_EQ(manager_.GetCurrRoom(), 0);
    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btn_quit"));
    EXPECT_TRUE(uitest::pump_until([&] { return window() == nullptr; }));
    EXPECT_EQ(toolkit_count(language(L"msgbox_text_quit")), 1) << "no second question";
}

TEST_F(ConfWindowTest, TheSwitchesShowTheirOtherButton) {
    conference_.open_conference(5, 7);
    DlgWrapper& open = *window();
    ASSERT_TRUE(uitest::click(open, open.GetPaintManager(), L"btn_mic_enable"));
    EXPECT_TRUE(shows(L"btn_mic_disable"));
    EXPECT_FALSE(shows(L"btn_mic_enable"));
    ASSERT_TRUE(uitest::click(open, open.GetPaintManager(), L"btn_talking_camera_enable"));
    EXPECT_TRUE(shows(L"btn_talking_camera_disable"));
    ASSERT_TRUE(uitest::click(open, open.GetPaintManager(), L"btn_speaker_enable"));
    EXPECT_TRUE(shows(L"btn_speaker_disable"));
    ASSERT_TRUE(uitest::click(open, open.GetPaintManager(), L"btn_speaker_disable"));
    EXPECT_TRUE(shows(L"btn_speaker_enable"));
}

// The title label moves the window (its buttons do not), and the loading boxes, windows of their
// own, follow a move.
TEST_F(ConfWindowTest, TheTitleMovesTheWindowAndTheLoadingBoxGoesWithIt) {
    conference_.open_conference(5, 7);
    ASSERT_TRUE(uitest::pump_until([&] { return manager_.IsLoggedIn(); }));
    DlgWrapper& open = *window();
    const auto hit = [&](UiLib::CControlUI* control) {
        const UiLib::RECT pos = control->GetPos();
        UiLib::POINT point{(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2};
        UiLib::ClientToScreen(open.GetHWND(), &point);
        return open.HandleMessage(UiLib::WM_NCHITTEST, 0, UiLib::MAKELPARAM(point.x, point.y));
    };
    EXPECT_EQ(hit(open.GetPaintManager().FindControl(L"lbl_app_title")), UiLib::HTCAPTION);
    EXPECT_NE(hit(open.GetPaintManager().FindControl(L"btnSysClose")), UiLib::HTCAPTION);
    EXPECT_NE(hit(open.GetPaintManager().FindControl(L"layout_panel")), UiLib::HTCAPTION);

    // Nothing listens on port 1: the video keeps its loading box.
    manager_.SetConfSubject(enter_room(), LR"({"serial":"s1","rtmpUrl":"rtmp://127.0.0.1:1/live/s1","userId":"1002"})");
    rtmp_video_player* shared = nullptr;
    ASSERT_TRUE(uitest::pump_until([&] {
        shared = dynamic_cast<rtmp_video_player*>(manager_.FindRtmpVideo(1));
        return shared && shared->loading_box();
    }));
    ASSERT_TRUE(uitest::pump_paints());
    const QPoint box = shared->loading_box()->GetWidget()->pos();
    const QPoint corner = open.GetWidget()->pos();
    open.MoveWindow(corner.x() + 40, corner.y() + 30);
    ASSERT_TRUE(uitest::pump_paints());
    ASSERT_NE(shared->loading_box(), nullptr);
    EXPECT_EQ(shared->loading_box()->GetWidget()->pos(), box + QPoint(40, 30));
}

TEST_F(ConfWindowTest, InvitingWithoutAServerShowsTheNoServerBox) {
    manager_.Stop();
    start(L"");
    conference_.open_conference(5, 7);
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(log_->count(L"ConfManager::Login(): fail, url[qel_client_metting_server_url] empty"), 1);
    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btn_add_member"));
    EXPECT_EQ(toolkit_count(language(L"msgbox_text_no_server")), 1);
}

}  // namespace
