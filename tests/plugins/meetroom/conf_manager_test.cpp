/*
 * Drives a ConfManager with a recording session and recording windows, then compares the calls
 * they noted, the log lines and the manager's own answers. Session events are posted and take
 * effect only when serve() runs the queue, while meeting commands are sent and handled before the
 * call returns. The session is made by a callback during CreateSession(), so session_ is null
 * until a test calls that. The records belong to the fixture and are written through pointers, so
 * they can still be read once the session is released.
 */
#include "conf_manager.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/talkpane_interface.h"
#include "line_log.h"
#include "meetroom_events.h"
#include "recording_session.h"
#include "recording_windows.h"
#include "uilib/dispatcher.h"
#include "winport/clock.h"

namespace {

using namespace qel::meetroom;

// The order of the members matters: the manager holds both event centres and the recording windows
// hold the manager, so each is declared after what it uses and destroyed before it.
class ConfManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        log_ = new line_log;
        log_interface::instance()->attach(log_);
        // Registered before the manager starts, so that no state event can be missed.
        events_.RegisterEvent(EVT_MR_CONF_STATE, &state_handler_);
        start(L"127.0.0.1:1003");
    }
    void TearDown() override {
        // The manager stops first, while the handler and the log are still attached to take
        // whatever it reports on the way out.
        manager_.Stop();
        events_.RemoveEvent(EVT_MR_CONF_STATE, &state_handler_);
        log_interface::instance()->detach();
    }

    // Can be called again within a test to replace the context, as the test without a server does.
    // The address is copied into the callback because the parameter ends with this call.
    void start(std::wstring server) {
        conf_context context;
        context.server_url = [server] { return server; };
        context.user_number = [] { return 1001; };
        context.user_name = [] { return std::wstring(L"张三"); };
        // The manager gets a bare pointer and the fixture keeps ownership, which lets a test set
        // results on the session. A second call would destroy the first session while the manager
        // still pointed to it, so one manager may hold only one at a time.
        context.create_session = [this](qelconf::if_video_conf::event_dispatch* sink) {
            session_ = std::make_unique<recording_session>(sink);
            session_->calls = &calls_;
            // Points into the fixture, so a test can see the release after the session has let go.
            session_->released = &released_;
            return session_.get();
        };
        context.windows = &windows_;
        manager_.Start(std::move(context));
    }
    // Delivers what was posted so far and what its handlers posted in turn.
    void serve() {
        // The marker is queued behind everything posted so far, so the first round ends when all
        // of that has run. Handlers may have posted more behind the marker, and the second round
        // reaches it. What the second round's handlers post is not waited for.
        for (int round = 0; round < 2; ++round) {
            bool served = false;
            UiLib::Dispatcher::Post([&] { served = true; });
            UiLib::Dispatcher::ServeUntil([&] { return served; });
        }
    }
    // A meeting command as the chat plug-in hands it on.
    void command(int32_t op, std::wstring sender = L"1002", uint32_t room = 77, uint32_t enterprise = 5,
                 int32_t department = 9) {
        auto notice = std::make_shared<qel::talkpane::meeting_notice>();
        notice->Op = op;
        notice->Sender = std::move(sender);
        notice->MeetingId = room;
        notice->EnterId = enterprise;
        notice->DeptId = department;
        notice->Timestamp = 1700000123;
        notice->ImgUrl = L"http://pic/1002.png";
        process_events_.SendEvent(qel::kx::ui_events::EVT_MEETING_PACKET_RECEIVED, 0, 0, notice);
    }
    const ConfRoom* current_room() { return manager_.CurrentRoom(); }

    line_log* log_ = nullptr;
    UiLib::EventCenter events_;
    UiLib::EventCenter process_events_;
    ConfManager manager_{events_, process_events_};
    recording_windows windows_{manager_};
    std::unique_ptr<recording_session> session_;
    std::vector<std::string> calls_;
    bool released_ = false;
    std::vector<int32_t> states_;
    // Keeps just the state in wParam, in order of arrival, so a test can compare whole sequences.
    UiLib::EventHandler state_handler_{
        [this](UiLib::EventArgs& args) { states_.push_back(static_cast<int32_t>(args.wParam)); }};
};

TEST_F(ConfManagerTest, LoginSendsTheUserAndTheConfiguredServer) {
    // No session exists yet, so the login is refused and logged before anything could be sent.
    EXPECT_FALSE(manager_.Login(L"1001"));
    EXPECT_EQ(log_->count(L"ConfManager::Login(): SDK interface error"), 1);

    manager_.CreateSession();
    manager_.CreateSession();  // one session at a time
    ASSERT_TRUE(session_);
    // True means only that the session took the request.
    EXPECT_TRUE(manager_.Login(L"1001"));
    EXPECT_EQ(calls_, std::vector<std::string>{"login 1001 127.0.0.1:1003"});
    EXPECT_FALSE(manager_.IsLoggedIn());  // only the answer logs the user in

    // A result of 0 from the session counts as a failed connect, and the log names the server that
    // was tried.
    session_->login_result = 0;
    EXPECT_FALSE(manager_.Login(L"1001"));
    EXPECT_EQ(log_->count(L"ConfManager::Login(): connect[127.0.0.1:1003] fail"), 1);
}

TEST_F(ConfManagerTest, WithoutAMeetingServerLoginFailsUntilReset) {
    // Replaces the context from SetUp with one whose server address is empty.
    start(L"");
    manager_.CreateSession();
    EXPECT_FALSE(manager_.Login(L"1001"));
    // The address is checked before the session is used, so the session saw no login at all.
    EXPECT_TRUE(calls_.empty());
    EXPECT_FALSE(manager_.IsServerConfigured());
    EXPECT_EQ(log_->count(L"ConfManager::Login(): fail, url[qel_client_metting_server_url] empty"), 1);
    // Releases the session and forgets that the address was found empty. The address itself is
    // still empty, so IsServerConfigured() tells only that no login has run into it since.
    manager_.Reset();
    EXPECT_TRUE(released_);
    EXPECT_TRUE(manager_.IsServerConfigured());
    EXPECT_EQ(manager_.GetFailureKind(), CONF_FAIL_CONNECT);
}

TEST_F(ConfManagerTest, SessionEventsArePostedAndChangeTheLoginState) {
    struct row {
        int32_t code;
        int32_t data;
        // Empty where the event is swallowed and no state is posted at all, which is not the same
        // as posting 0.
        std::optional<int32_t> posted;
        bool logged_in;
        int32_t failure_kind;
        int32_t last_code;
    };
    // Code 50 with data 4105 posts 1, not 4105: its data is not passed on. Code 52 posts and keeps
    // its data, but only when it is not 0. Code 53 logs in with 0, and otherwise is a failed login
    // whose data is kept as the last code. An unknown code such as 60 changes nothing.
    const row rows[] = {
        {50, 4105, 1, false, CONF_FAIL_CONNECT, 0},
        {51, 0, 1, false, CONF_FAIL_CONNECT, 0},
        {52, 0, std::nullopt, false, CONF_FAIL_CONNECT, 0},
        {52, 10061, 10061, false, CONF_FAIL_CONNECT, 10061},
        {53, 0, 0, true, CONF_FAIL_NONE, 0},
        {53, 17, 17, false, CONF_FAIL_LOGIN, 17},
        {60, 0, std::nullopt, false, CONF_FAIL_CONNECT, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::to_string(r.code) + "/" + std::to_string(r.data));
        // Login state and last code carry over from event to event, so each row needs a fresh
        // manager to start from the same point.
        UiLib::EventCenter events;  // a manager of its own on a centre of its own
        events.RegisterEvent(EVT_MR_CONF_STATE, &state_handler_);
        ConfManager manager(events, process_events_);
        manager.Start({});
        states_.clear();
        manager.send_conf_event(r.code, r.data);  // as from a line thread: posted, not handled
        // Looks before the queue runs: an event handled directly on the calling thread would
        // already show here.
        EXPECT_TRUE(states_.empty());
        serve();
        EXPECT_EQ(states_, r.posted ? std::vector<int32_t>{*r.posted} : std::vector<int32_t>{});
        EXPECT_EQ(manager.IsLoggedIn(), r.logged_in);
        EXPECT_EQ(manager.GetFailureKind(), r.failure_kind);
        EXPECT_EQ(manager.GetLastCode(), r.last_code);
        // The fixture's handler outlives this centre, so it is taken off before the centre goes.
        events.RemoveEvent(EVT_MR_CONF_STATE, &state_handler_);
    }
}

TEST_F(ConfManagerTest, ALoginAfterAFailedConnectIsReportedEachTime) {
    manager_.send_conf_event(52, 10061);
    manager_.send_conf_event(52, 10060);
    manager_.send_conf_event(52, 0);
    manager_.send_conf_event(53, 0);
    serve();
    // Four events, three states: the second failure is not merged with the first, and code 52 with
    // data 0 adds nothing. The last 0 is the successful login.
    EXPECT_EQ(states_, (std::vector<int32_t>{10061, 10060, 0}));
    EXPECT_TRUE(manager_.IsLoggedIn());
    // Code 51 also ends a login that had succeeded.
    manager_.send_conf_event(51, 0);
    serve();
    EXPECT_FALSE(manager_.IsLoggedIn());
}

TEST_F(ConfManagerTest, RoomsAreFiledOnceWithTheUsersOwnRecord) {
    manager_.CreateSession();
    session_->created_room = 31;
    int32_t room = 0;
    ASSERT_TRUE(manager_.CreateRoom(L"Room001", LR"({"provinceId":-1})", room, true));
    EXPECT_EQ(room, 31);
    EXPECT_TRUE(manager_.EnterRoom(room));
    EXPECT_TRUE(manager_.EnterRoom(room));
    // The second entry goes to the session again, yet the room is filed once and the user has a
    // single record in it.
    EXPECT_EQ(calls_, (std::vector<std::string>{R"(create_room Room001 {"provinceId":-1} 1)", "enter_room 31",
                                                "enter_room 31"}));
    EXPECT_EQ(manager_.RoomCount(), 1);
    ASSERT_TRUE(current_room());
    ASSERT_EQ(current_room()->members().size(), 1u);
    // The record is built from the context's user callbacks, with the number 1001 turned into
    // text, and starts as in the meeting.
    EXPECT_EQ(current_room()->members()[0]->user_id, L"1001");
    EXPECT_EQ(current_room()->members()[0]->name, L"张三");
    EXPECT_EQ(current_room()->members()[0]->state, MEMBER_IN_MEETING);

    session_->create_result = false;
    EXPECT_FALSE(manager_.CreateRoom(L"Room002", L"", room, false));
    EXPECT_EQ(log_->count(L"ConfManager::CreateRoom(): create fail"), 1);
    session_->enter_result = false;
    // The session refuses the entry, so room 40 is not filed and the count below stays at one.
    EXPECT_FALSE(manager_.EnterRoom(40));
    EXPECT_EQ(log_->count(L"ConfManager::EnterRoom(): fail, room[40]"), 1);
    EXPECT_EQ(manager_.RoomCount(), 1);
}

TEST_F(ConfManagerTest, LeavingNeedsAFiledRoomAndACurrentRoom) {
    manager_.CreateSession();
    EXPECT_FALSE(manager_.LeaveRoom());  // nothing filed: nothing sent
    EXPECT_TRUE(calls_.empty());

    manager_.AddRoom(12, L"");
    // Returns true although nothing was sent: a filed room is enough for that, and the missing
    // current room shows only in the log.
    EXPECT_TRUE(manager_.LeaveRoom());  // the session is in no room
    EXPECT_EQ(log_->count(L"ConfManager::LeaveRoom(): fail, room id wrong"), 1);
    EXPECT_TRUE(calls_.empty());

    ASSERT_TRUE(manager_.EnterRoom(12));
    // Drops the entry's own record, so the comparison below sees just what leaving sends.
    calls_.clear();
    EXPECT_TRUE(manager_.LeaveRoom());
    // Leaving is sent as entering room 0; the session has no separate call for it here.
    EXPECT_EQ(calls_, std::vector<std::string>{"enter_room 0"});
    EXPECT_EQ(manager_.RoomCount(), 0);
    EXPECT_EQ(log_->count(L"ConfManager::LeaveRoom(): success, room[12]"), 1);
}

TEST_F(ConfManagerTest, MembersAreAddedAgainOnlyOverOfflineOrUnansweredRecords) {
    winport::ManualClock clock;
    // Puts the manual clock in place of the real one until the end of the test, so state times can
    // be compared exactly. Declared after the clock, it is taken away before the clock is
    // destroyed.
    winport::ScopedClock scoped(clock);
    manager_.CreateSession();
    manager_.AddMember(L"1002", L"x", MEMBER_DIALING);  // no current room filed: nothing
    ASSERT_TRUE(manager_.EnterRoom(8));
    struct row {
        int32_t existing;
        size_t records_after;
    };
    // Each row in a fresh room holding only the user's own record.
    const auto fresh_room = [this] {
        manager_.LeaveRoom();
        EXPECT_TRUE(manager_.EnterRoom(8));
        return manager_.CurrentRoom();
    };
    // The user's own record and the first one for 1002 make two. The second AddMember makes three
    // when the existing state lets it through, and leaves two when the user is being dialled or is
    // in the meeting.
    for (const row& r : {row{MEMBER_OFFLINE, 3}, row{MEMBER_UNANSWERED, 3}, row{MEMBER_DIALING, 2},
                         row{MEMBER_IN_MEETING, 2}}) {
        SCOPED_TRACE(r.existing);
        ConfRoom* room = fresh_room();
        manager_.AddMember(L"1002", L"李四", r.existing);
        manager_.AddMember(L"1002", L"李四", MEMBER_DIALING);
        EXPECT_EQ(room->members().size(), r.records_after);
    }
    // A record whose state changes in place blocks or frees the user as its new state says.
    ConfRoom* changed = fresh_room();
    manager_.AddMember(L"1002", L"李四", MEMBER_DIALING);
    manager_.SetMemberState(L"1002", MEMBER_OFFLINE);
    manager_.AddMember(L"1002", L"李四", MEMBER_IN_MEETING);  // over the offline record
    // The first record is offline and would let this through on its own, so the manager has to
    // look at the user's other records as well.
    manager_.AddMember(L"1002", L"李四", MEMBER_DIALING);     // the second record is in the meeting
    ASSERT_EQ(changed->members().size(), 3u);
    EXPECT_EQ(changed->members()[2]->state, MEMBER_IN_MEETING);
    // With two records for one user, the lookup gives the older one, here the offline record.
    EXPECT_EQ(changed->FindMember(L"1002"), changed->members()[1].get());

    ConfRoom* room = fresh_room();
    manager_.AddMember(L"1003", L"王五", MEMBER_OFFLINE);
    // The manual clock starts at 1,700,000,000, so after these 40 seconds a change of state is
    // stamped 1,700,000,040.
    clock.advance(std::chrono::seconds(40));
    manager_.SetMemberState(L"1003", MEMBER_DIALING);
    EXPECT_EQ(room->members()[1]->state, MEMBER_DIALING);
    EXPECT_EQ(room->members()[1]->state_time, 1'700'000'040);
    manager_.SetMemberState(L"1003", MEMBER_IN_MEETING);
    EXPECT_EQ(room->members()[1]->state_time, 1'700'000'040);
    manager_.SetMemberState(L"9999", MEMBER_OFFLINE);  // not a member: nothing changes
    EXPECT_EQ(room->members().size(), 2u);

    struct list_recorder : member_list_control {
        void add_item(const std::wstring& user, const std::wstring& name, int flag) override {
            items.push_back(user + L" " + name + L" " + std::to_wstring(flag));
        }
        std::vector<std::wstring> items;
    } list;
    // Present in the room but unanswered, so the list below leaves 1004 out and has only the two
    // members in the meeting.
    manager_.AddMember(L"1004", L"赵六", MEMBER_UNANSWERED);
    manager_.ListActiveMembers(list);
    EXPECT_EQ(list.items, (std::vector<std::wstring>{L"1001 张三 1", L"1003 王五 1"}));
}

TEST_F(ConfManagerTest, MemberAndSpeakerNamesComeFromTheSession) {
    std::vector<std::wstring> names;
    manager_.GetConfUserList(names);
    EXPECT_EQ(log_->count(L"ConfManager::GetConfUserList(): SDK interface error"), 1);

    manager_.CreateSession();
    // A session with no members is logged differently from a missing session, and differently
    // again from a null list further down.
    manager_.GetConfUserList(names);
    EXPECT_EQ(log_->count(L"ConfManager::GetConfUserList(): fail, list empty"), 1);
    const std::string first = "张三", second = "李四";
    session_->members.add(1001, first.c_str(), first.size());
    // A member without a name is logged with the uid and skipped; the names on either side of it
    // still come through in order.
    session_->members.add(1005, "", 0);
    session_->members.add(1002, second.c_str(), second.size());
    manager_.GetConfUserList(names);
    EXPECT_EQ(names, (std::vector<std::wstring>{L"张三", L"李四"}));
    EXPECT_EQ(log_->count(L"ConfManager::GetConfUserList(): name empty, uid[1005]"), 1);
    session_->members_null = true;
    manager_.GetConfUserList(names);
    EXPECT_EQ(log_->count(L"ConfManager::GetConfUserList(): fail, list null"), 1);

    EXPECT_EQ(manager_.GetSpeakerUserCount(), 0);
    EXPECT_EQ(log_->count(L"ConfManager::GetSpeakerUserCount(): list empty"), 1);
    // Zeros are empty slots: {0, 7, 0, 9} makes two speakers. The count takes in 9 although it has
    // no name, while the name list leaves it out, so the two can differ in length.
    session_->speakers = {0, 7, 0, 9};
    session_->names = {{7, "王五"}, {9, ""}};
    EXPECT_EQ(manager_.GetSpeakerUserCount(), 2);
    names.clear();
    manager_.GetSpeakerUserList(names);
    EXPECT_EQ(names, std::vector<std::wstring>{L"王五"});
    EXPECT_EQ(log_->count(L"ConfManager::GetSpeakerUserList(): name empty, uid[9]"), 1);
    // The name buffer holds the longest name the wire can carry and its size goes with it.
    EXPECT_EQ(calls_.back(), "get_user 9 65537");
}

TEST_F(ConfManagerTest, AnInvitationOpensTheDockWithTheWholeRecord) {
    // One command has to carry room, sender, time, conference and picture through to the dock. It
    // is handled inside the send, so serve() is not needed.
    command(MEETING_OP_INVITE);
    EXPECT_EQ(windows_.calls,
              std::vector<std::wstring>{L"dock room 77 from 1002 at 1700000123 5/9 http://pic/1002.png"});
}

TEST_F(ConfManagerTest, CommandsMissingARoomSenderOrConferenceAreIgnored) {
    struct row {
        const wchar_t* sender;
        uint32_t room;
        uint32_t enterprise;
        int32_t department;
    };
    // Each row takes the valid command and blanks one of its four required fields, so four rows
    // give four log lines.
    for (const row& r :
         {row{L"1002", 0, 5, 9}, row{L"", 77, 5, 9}, row{L"1002", 77, 0, 9}, row{L"1002", 77, 5, 0}})
        command(MEETING_OP_INVITE, r.sender, r.room, r.enterprise, r.department);
    EXPECT_EQ(log_->count(L"ConfManager::OnEventRecvwebmeetMsg(): param invalid"), 4);
    // An event without a notice is caught before any field is read, and has a log line of its own.
    process_events_.SendEvent(qel::kx::ui_events::EVT_MEETING_PACKET_RECEIVED, 0, 0, std::shared_ptr<void>());
    EXPECT_EQ(log_->count(L"ConfManager::OnEventRecvwebmeetMsg(): param null"), 1);
    command(MEETING_OP_AGREE);  // no window of that conference: nothing
    command(MEETING_OP_REJECT);
    // A complete command with an unknown op passes the field check and is refused by its op.
    command(7);
    EXPECT_EQ(log_->count(L"ConfManager::OnEventRecvwebmeetMsg(): op invalid"), 1);
    EXPECT_TRUE(windows_.calls.empty());
}

TEST_F(ConfManagerTest, AnswersBringTheirConferenceWindowForward) {
    manager_.CreateSession();
    ASSERT_TRUE(manager_.EnterRoom(77));
    manager_.AddMember(L"1002", L"李四", MEMBER_DIALING);
    windows_.create_conference(5, 9, false);
    // Same enterprise, other department: the calls expected below name 5/9 only, so both parts of
    // the key have to count.
    windows_.create_conference(5, 10, false);
    windows_.calls.clear();

    command(MEETING_OP_AGREE);
    command(MEETING_OP_REJECT);
    // Agreeing only brings the window forward on its members tab. Rejecting does the same and then
    // passes the member's new state to the window.
    EXPECT_EQ(windows_.calls, (std::vector<std::wstring>{L"5/9 front", L"5/9 tab members", L"5/9 front",
                                                         L"5/9 tab members", L"5/9 state 1002 1"}));
    // The rejection also changes the record in the room, which was dialling, so that the member
    // can be added and called again.
    EXPECT_EQ(manager_.CurrentRoom()->members()[1]->state, MEMBER_UNANSWERED);
}

TEST_F(ConfManagerTest, WindowsAndPlayersAreFiledOncePerKey) {
    std::vector<std::wstring> calls;
    recording_window first(5, 9, calls), same_key(5, 9, calls), other(5, 10, calls);
    manager_.AddConfWindow(&first);
    // The key 5/9 is taken, so the first window stays filed and this one is ignored.
    manager_.AddConfWindow(&same_key);
    manager_.AddConfWindow(&other);
    EXPECT_EQ(manager_.FindConfWindow(5, 9), &first);
    manager_.RemoveConfWindow(&same_key);  // by key
    EXPECT_EQ(manager_.FindConfWindow(5, 9), nullptr);
    EXPECT_EQ(manager_.FindConfWindow(5, 10), &other);

    // Counts its own destruction, which shows when the manager lets go of a player it was given.
    struct player : RtmpVideo {
        player(int32_t id, UiLib::HWND owner, int& gone) : id_(id), owner_(owner), gone_(gone) {}
        ~player() override { ++gone_; }
        int32_t id() const override { return id_; }
        UiLib::HWND owner() const override { return owner_; }
        int32_t id_;
        UiLib::HWND owner_;
        int& gone_;
    };
    int gone = 0;
    int windows[2];
    // Two distinct addresses used only as owner keys. They are not real windows and must not be
    // passed to a window function.
    const auto first_window = reinterpret_cast<UiLib::HWND>(&windows[0]);
    const auto second_window = reinterpret_cast<UiLib::HWND>(&windows[1]);
    manager_.AddRtmpVideo(std::make_unique<player>(0, first_window, gone));
    manager_.AddRtmpVideo(std::make_unique<player>(0, first_window, gone));
    manager_.AddRtmpVideo(std::make_unique<player>(1, second_window, gone));
    EXPECT_EQ(gone, 1);  // the second of id 0 was not filed
    EXPECT_EQ(manager_.RtmpVideoCount(), 2);
    manager_.RemoveRtmpVideo(0);
    EXPECT_EQ(manager_.FindRtmpVideo(0), nullptr);
    EXPECT_NE(manager_.FindRtmpVideo(1), nullptr);
    // The first window's only player is already gone, so this removes nothing and shows that the
    // owner is compared.
    manager_.RemoveRtmpVideosOf(first_window);
    EXPECT_NE(manager_.FindRtmpVideo(1), nullptr) << "another window's video stays";
    manager_.RemoveRtmpVideosOf(second_window);
    // Three in all: the refused duplicate, the one removed by id and the one removed through its
    // owner.
    EXPECT_EQ(gone, 3);
}

TEST_F(ConfManagerTest, OperationsWithoutASessionLogAndRefuse) {
    int32_t room = 0;
    EXPECT_FALSE(manager_.CreateRoom(L"Room001", L"", room, true));
    EXPECT_FALSE(manager_.EnterRoom(5));
    EXPECT_FALSE(manager_.LeaveRoom());
    // Calls that return a value fall back to a neutral one without a session: 0, an empty string
    // or null. Callers have to allow for these.
    EXPECT_EQ(manager_.GetCurrRoom(), 0);
    EXPECT_EQ(manager_.GetConfSubject(), L"");
    EXPECT_EQ(manager_.GetTalkingMemberRenderConfig(), nullptr);
    for (const wchar_t* line : {L"ConfManager::CreateRoom(): SDK interface error",
                                L"ConfManager::EnterRoom(): SDK interface error, room[5]",
                                L"ConfManager::LeaveRoom(): SDK interface error",
                                L"ConfManager::GetCurrRoom(): SDK interface error",
                                L"ConfManager::GetConfSubject(): SDK interface error",
                                L"ConfManager::GetTalkingMemberRenderConfig(): SDK interface error"})
        EXPECT_EQ(log_->count(line), 1) << line;
}

TEST_F(ConfManagerTest, SubjectMicAndCameraGoToTheSession) {
    manager_.CreateSession();
    // The session holds narrow text and the manager returns wide text. Characters outside ASCII
    // make a wrong conversion show, in this direction and in the other one below.
    session_->subject = "{\"title\":\"西湖\"}";
    EXPECT_EQ(manager_.GetConfSubject(), L"{\"title\":\"西湖\"}");
    manager_.SetConfSubject(31, L"{\"title\":\"广州塔\"}");
    EXPECT_EQ(calls_.back(), "SetRoomSubject 31 {\"title\":\"广州塔\"}");
    // Microphone and camera get opposite values, so a mix-up of the two switches would fail the
    // checks.
    manager_.SetConfMic(true);
    manager_.SetConfMemberCamera(false);
    EXPECT_EQ(session_->is_mic_on(), 1);
    EXPECT_EQ(session_->is_camera_on(), 0);
}

}  // namespace
