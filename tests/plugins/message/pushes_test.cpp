// What moves the main list besides the user: chat messages the chat plug-in reports on the
// toolkit's global centre (its own records), the service's session list, and pins, badge
// clearings and removals made on other devices, as the bridge reports them.
#include <uilib/event_center.h>
#include <uilib/tree_view.h>

#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/module_ids.h"
#include "interface/pub/iimgroup.h"
#include "interface/pub/recent_session_results.h"
#include "interface/talkpane_interface.h"
#include "message/dlg_msg_main.h"
#include "message/plugin_services.h"
#include "message_fixture.h"

namespace message_test {
namespace {

using namespace qel::message;
namespace ev = qel::kx::events;
namespace ui = qel::kx::ui_events;
using pushed_lines = std::vector<std::string>;

// Times are in microseconds, so this is 60 seconds.
constexpr int64_t kPushesMinute = 60000000;
// Cases count from this fixed time instead of the clock, so that a message can be placed exactly
// one microsecond before a removal.
constexpr int64_t kPushesBase = 1770000000000000;

// Starts each case from an empty list with the opening of chats switched off. The helpers build
// the record an event carries and send it the way the plug-in receives it: chat messages through
// the toolkit's global centre, the service's and other devices' changes through send().
class Pushes : public MessageTest {
protected:
    // Rows left from before would spoil the cases that expect an empty list or a certain row in
    // front, so they are cleared after the base set-up.
    void SetUp() override {
        MessageTest::SetUp();
        clear_rows();
        set_open_chat(0);
    }
    // The setting is written under the configuration's lock. Nothing between lock and unlock may
    // return early, as the unlock is a plain call.
    static void set_open_chat(int32_t value) {
        data().cfg_mgr->lock();
        data().cfg_mgr->open_chat_dlg = value;
        data().cfg_mgr->unlock();
    }
    // A message the chat plug-in reports; `open` as with the conversation's window open.
    static void push(int32_t chat_type, const std::wstring& id, const std::wstring& text, int64_t time,
                     int32_t unread = 1, bool open = false, bool own = false, int64_t recall = 0,
                     bool conference_signal = false) {
        auto notice = std::make_shared<qel::talkpane::tray_notice>();
        notice->conference_signal = conference_signal;
        notice->chat_type = chat_type;
        notice->session_id = id;
        notice->text = text;
        notice->time = time;
        notice->unread_count = unread;
        // The sender id below is the same whatever `own` is, so this flag is what marks a message
        // as the user's own.
        notice->from_self = own;
        // Zero for an ordinary message, otherwise the time of the message being recalled.
        notice->recall_value = recall;
        notice->sender_id = L"10001";
        UiLib::EventCenter::GetInstance().SendEvent(open ? ui::EVT_CHAT_RECENT_NOTIFY : ui::EVT_CHAT_TRAY_NOTIFY, 0, 0,
                                                    notice);
    }
    // The service's session list with one removed entry.
    void removed_on_service(uint32_t id, uint32_t type, int64_t time) {
        auto* list = new qel::kx::ivec_dll_impl;
        auto* entry = new qel::pub::RecentListImpl;
        entry->info = std::make_shared<parlo::types::RecentSessionInfo>();
        entry->info->sessionId = id;
        entry->info->sessionType = type;
        // Makes the entry a removal. The time stamp is then the moment of removal, which the times
        // of the session's messages are compared with.
        entry->info->syncType = 1;
        entry->info->timeStamp = static_cast<uint64_t>(time);
        list->push_back(entry);
        send(ev::WM_GLB_SVCBRIDGE_SESSION_LIST_UPDATE_SUCCESS, reinterpret_cast<intptr_t>(list));
        // The event carries the bare address of the list, so the test keeps its reference until
        // the send has returned.
        list->release();
    }
    void session_update(uint32_t id, int32_t type, int32_t option, int32_t kind = 0, int32_t sub_kind = 0,
                        const wchar_t* code = L"") {
        // A local whose address goes out with the event, so the receiver must be done with it when
        // send() returns. The option is 1 to pin, 2 to unpin, 3 to clear the unread count and 4 to
        // remove.
        qel::pub::RecentSessionUpdateImpl update;
        update.sessionId = id;
        update.sessionType = type;
        update.option = option;
        update.infoKind = kind;
        update.infoState = sub_kind;
        update.typeCode->assign(code);
        send(ev::EVT_RECENT_SESSION_UPDATE, reinterpret_cast<intptr_t>(&update));
    }
    void pins(const std::vector<parlo::types::FixStickInfo>& list) {
        qel::pub::FixStickResult result;
        result.list.assign(list.begin(), list.end());
        send(ev::EVT_FIX_STICK_RESULT, reinterpret_cast<intptr_t>(&result));
    }
};

TEST_F(Pushes, AMessageToTheOwnIdMakesNoRow) {
    push(qel::e_single_chat, std::to_wstring(kMe), L"to myself", kPushesBase);
    EXPECT_EQ(row(0, 0, std::to_wstring(kMe)), nullptr);
    // The lookup above covers one kind of row, while the empty list rules out a row of any other
    // kind as well.
    EXPECT_EQ(main_list().rows().size(), 0u);
}

// A conference's signals (a group's meeting calls each member in through his single chat) show in
// a chat's row that is there and open none, whether they come as they are sent or from the
// service's session list at a sign-in (the chat plug-in's summary).
TEST_F(Pushes, AConferenceSignalShowsInARowThatIsThereAndOpensNone) {
    // Sends the sign-in form of a signal, which is a different record on a different event from
    // the one push() sends.
    const auto summary = [](const std::wstring& id, const std::wstring& text, int64_t time) {
        auto listed = std::make_shared<qel::talkpane::session_summary>();
        listed->chat_type = qel::e_single_chat;
        listed->session_id = id;
        listed->text = text;
        listed->time = time;
        listed->from_self = true;
        listed->conference_signal = true;
        UiLib::EventCenter::GetInstance().SendEvent(ui::EVT_SESSION_UNREAD_CLEARED, 0, 0, listed);
    };
    push(qel::e_single_chat, L"70011", L"invited", kPushesBase, 0, true, true, 0, true);
    summary(L"70012", L"invited", kPushesBase);
    EXPECT_EQ(row(0, 0, L"70011"), nullptr) << "sent";
    EXPECT_EQ(row(0, 0, L"70012"), nullptr) << "listed at a sign-in";
    EXPECT_EQ(main_list().rows().size(), 0u);

    // An ordinary message opens the row first. The two signals that follow are each a minute
    // newer, because an older message would not replace the last line.
    push(qel::e_single_chat, L"70013", L"a chat", kPushesBase, 0, true, true);
    push(qel::e_single_chat, L"70013", L"invited", kPushesBase + kPushesMinute, 0, true, true, 0, true);
    ASSERT_NE(row(0, 0, L"70013"), nullptr);
    EXPECT_EQ(row(0, 0, L"70013")->shown(L"last"), L"invited");
    summary(L"70013", L"invited again", kPushesBase + 2 * kPushesMinute);
    EXPECT_EQ(row(0, 0, L"70013")->shown(L"last"), L"invited again");
}

TEST_F(Pushes, ASessionRemovedOnTheServiceDropsOlderMessagesOnly) {
    // The session has no row yet, so the list must remember the removal time for messages still to
    // come.
    removed_on_service(70001, 1, kPushesBase);
    push(qel::e_single_chat, L"70001", L"older", kPushesBase - 1);
    EXPECT_EQ(row(0, 0, L"70001"), nullptr);
    // The limit itself counts as new: a message at the very time of the removal opens a row, one a
    // microsecond earlier does not.
    push(qel::e_single_chat, L"70001", L"at the removal", kPushesBase);
    ASSERT_NE(row(0, 0, L"70001"), nullptr);
    EXPECT_EQ(row(0, 0, L"70001")->shown(L"last"), L"at the removal");
    // A later removal takes the row that is older than it.
    removed_on_service(70001, 1, kPushesBase + kPushesMinute);
    EXPECT_EQ(row(0, 0, L"70001"), nullptr);
}

TEST_F(Pushes, RecallsAndOlderMessagesChangeOnlyWhatTheyMay) {
    push(qel::e_single_chat, L"70002", L"first", kPushesBase);
    push(qel::e_single_chat, L"70003", L"other", kPushesBase + kPushesMinute);
    push(qel::e_single_chat, L"70002", L"newest", kPushesBase + 2 * kPushesMinute, 2);
    tree_msg_item* chat = row(0, 0, L"70002");
    ASSERT_NE(chat, nullptr);
    // This notice is later than the newest message, yet it recalls the one at the base time, which
    // is no longer the last line. Taking it for an ordinary message would replace the text.
    push(qel::e_single_chat, L"70002", L"recalled an older one", kPushesBase + 3 * kPushesMinute, 2, false,
         false, kPushesBase);
    EXPECT_EQ(chat->shown(L"last"), L"newest");
    // Half a minute after the first message and so older than the newest: the text and the row's
    // place stay, but the unread count it reports is taken over.
    push(qel::e_single_chat, L"70002", L"older", kPushesBase + kPushesMinute / 2, 5);
    EXPECT_EQ(chat->shown(L"last"), L"newest");
    EXPECT_EQ(chat->unread(), 5);
    EXPECT_EQ(main_list().rows().front(), chat);
    // The recall value now equals the time of the newest message, so the last line is replaced.
    push(qel::e_single_chat, L"70002", L"recalled the newest", kPushesBase + 3 * kPushesMinute, 1, false,
         false, kPushesBase + 2 * kPushesMinute);
    EXPECT_EQ(chat->shown(L"last"), L"recalled the newest");
}

TEST_F(Pushes, OpenChatDlgOpensTheChatOnlyForAReceivedMessageOutsideItsWindow) {
    set_open_chat(1);
    push(qel::e_single_chat, L"70004", L"hi", kPushesBase);
    // The three messages differ in one point each: received with the window closed, received with
    // it open, and sent by the user. Just the first may open the chat.
    push(qel::e_single_chat, L"70004", L"hi again", kPushesBase + 1, 1, true);
    push(qel::e_single_chat, L"70004", L"mine", kPushesBase + 2, 0, false, true);
    EXPECT_EQ(host().record.starting("OpenChat"), (pushed_lines{"OpenChat 0 70004 0 0"}));
    set_open_chat(0);
    push(qel::e_single_chat, L"70004", L"setting off", kPushesBase + 3);
    // Still the one call from before, so the message sent with the setting off added none.
    EXPECT_EQ(host().record.starting("OpenChat").size(), 1u);
}

TEST_F(Pushes, ANewTribeRowStaysHiddenUntilItsCardNamesIt) {
    // Forgets the tribe, so that a name known from earlier cannot make the new row ready at once.
    data().tribe_mgr->remove_tribe(80001);
    push(qel::e_tribe_chat, L"80001", L"收到。", kPushesBase);
    tree_msg_item* tribe = row(0, 1, L"80001");
    ASSERT_NE(tribe, nullptr);
    EXPECT_FALSE(tribe->ready());
    // The row exists among the list's rows but has no position in the tree until it is ready.
    EXPECT_EQ(main_list().index_of(tribe), -1) << "not in the list";
    // Asks for the tribe's card. The event awaited next reports its arrival, and the row takes its
    // name from it.
    ASSERT_TRUE(qel::message::with_plugin<qel::pub::IImGroup>(
        qel::kx::module_ids::svcbridge, [](qel::pub::IImGroup& groups) { groups.GetGroupInfo(80001, 1); }));
    ASSERT_TRUE(deliver(ev::EVT_GROUP_INFO_CHANGED, 80001));
    EXPECT_TRUE(tribe->ready());
    EXPECT_GE(main_list().index_of(tribe), 0) << "shown in the list";
    EXPECT_EQ(tribe->name(), L"研发讨论组");
}

TEST_F(Pushes, ChangesOfOtherDevicesPinUnpinClearAndRemove) {
    struct session_case {
        uint32_t id;
        int32_t type, kind, sub_kind;
        std::wstring row_id;
        int32_t chat_type;
    };
    // A single chat, a tribe and a notice type. The chats are told by number and session type; the
    // notice type, with a session type above 2, by kind, sub kind and code. For it the update
    // carries 2, 3 and t_top, for the chats 0, 0 and an empty code.
    const session_case cases[] = {
        {70011, 1, 0, 0, L"70011", 0},
        {80001, 2, 0, 1, L"80001", 3},
        {90001, 5, 2, 3, L"t_top", 6},
    };
    for (const session_case& c : cases) {
        // The row starts with 4 unread, so that the clearing below has something to clear.
        tree_msg_item* target = add_row(c.kind, c.sub_kind, c.row_id, kPushesBase, 4);
        ASSERT_NE(target, nullptr);
        const auto update = [&](int32_t option) {
            session_update(c.id, c.type, option, c.type > 2 ? c.kind : 0, c.type > 2 ? c.sub_kind : 0,
                           c.type > 2 ? c.row_id.c_str() : L"");
        };
        update(1);
        EXPECT_TRUE(target->pinned()) << c.id;
        update(2);
        EXPECT_FALSE(target->pinned()) << c.id;
        std::vector<std::pair<std::wstring, int>> announced;
        // Copies the id and chat type out of each record. The vector is captured by reference and
        // lives for one pass of the loop, so the listener has to be removed within the same pass.
        UiLib::EventHandler listener = [&](UiLib::EventArgs& args) {
            if (auto* record = static_cast<qel::talkpane::recent_contact_removed*>(args.spParam1.get()))
                announced.emplace_back(record->session_id, record->chat_type);
        };
        UiLib::EventCenter::GetInstance().RegisterEvent(ui::EVT_RECENT_CONTACT_REMOVED, &listener);
        // Up to RemoveEvent the checks must be EXPECT: a failing ASSERT would leave the function
        // with the listener still registered and its captures gone.
        update(3);
        EXPECT_EQ(target->unread(), 0) << c.id;
        update(4);
        UiLib::EventCenter::GetInstance().RemoveEvent(ui::EVT_RECENT_CONTACT_REMOVED, &listener);
        EXPECT_EQ(row(c.kind, c.sub_kind, c.row_id), nullptr) << c.id;
        ASSERT_GE(announced.size(), 2u);
        EXPECT_EQ(announced.front(), std::make_pair(c.row_id, c.chat_type));
    }
    // Changes of other devices go nowhere.
    expect_no_maintain_before_a_removal();
}

TEST_F(Pushes, APinListPinsRowsSkipsTheOwnIdAndWaitsForSessionsWithoutARow) {
    tree_msg_item* chat = add_row(0, 0, L"70021", kPushesBase);
    // One session with a row, the user's own id, and one session without a row, whose pin has to
    // be kept until its first message.
    pins({{70021, 1, static_cast<uint64_t>(kPushesBase)},
          {kMe, 1, static_cast<uint64_t>(kPushesBase)},
          {70022, 1, static_cast<uint64_t>(kPushesBase)}});
    EXPECT_TRUE(chat->pinned());
    EXPECT_EQ(row(0, 2, std::to_wstring(kMe)), nullptr) << "no row of the own id among the sessions";
    push(qel::e_single_chat, L"70022", L"first message", kPushesBase - kPushesMinute);
    ASSERT_NE(row(0, 0, L"70022"), nullptr);
    EXPECT_TRUE(row(0, 0, L"70022")->pinned()) << "pinned before its first message";
    // Both rows are pinned, and the one whose time is a minute later stays in front.
    EXPECT_EQ(main_list().rows().front()->id(), L"70021");
}

}  // namespace
}  // namespace message_test
