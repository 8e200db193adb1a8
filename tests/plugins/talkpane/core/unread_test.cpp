/*
 * Checks how the chat manager counts unread messages, holds their packets and clears them, chat by
 * chat. Tests add packets to the one shared manager, then read back the count, the last content
 * and the held packets. A clearing that leaves a pending online file announces it from a worker
 * thread, so those tests join the workers, pump events or unregister the plug-in before they look
 * at the recorded summaries. The fixture puts the manager's replaced sleeper and notice renderer
 * back after each test.
 */
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <uilib/event_center.h>
#include <uitest/ui_driver.h>

#include "interface/event_ids.h"
#include "interface/isqlite3_db.h"
#include "interface/notice_center_interface.h"
#include "interface/talkpane_interface.h"
#include "plugin_fixture.h"
#include "talkpane/chat_msg_manager.h"
#include "talkpane/plugin_services.h"
#include "talkpane/worker_threads.h"
#include "talkpane_packets.h"

namespace {

using namespace qel::talkpane;
using qel::e_single_chat;
using qel::e_tribe_chat;

// Records the summaries announced after a clearing and offers short ways to the manager, the
// database and the event templates.
class Unread : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        UiLib::EventCenter::GetInstance().RegisterEvent(qel::kx::ui_events::EVT_SESSION_UNREAD_CLEARED,
                                                        &cleared_);
    }
    // The manager is a single instance that outlives the test, so the replaced renderer and
    // sleeper are put back; their lambdas may refer to locals of a test that has ended. The
    // handler is removed while cleared_ still exists.
    void TearDown() override {
        UiLib::EventCenter::GetInstance().RemoveEvent(qel::kx::ui_events::EVT_SESSION_UNREAD_CLEARED,
                                                      &cleared_);
        chats().set_notice_renderer({});
        chats().set_sleeper([](std::chrono::milliseconds delay) { std::this_thread::sleep_for(delay); });
        PluginTest::TearDown();
    }

    static chat_msg_manager& chats() { return chat_msg_manager::instance(); }

    // Runs a statement on the database that the data module itself serves, so the manager reads
    // what was written here. A negative return means failure.
    void exec(const wchar_t* sql) {
        void* db = nullptr;
        ASSERT_TRUE(host_.modules[qel::kx::module_ids::data]->query_interface(
            &db, qel::kx::interface_names::isqlite3_db));
        EXPECT_GE(static_cast<isqlite3_db*>(db)->execDML(sql), 0) << sql;
    }

    // The code also serves as the template's second argument. Reminder 0 gives a notice that
    // counts as unread and 1 a silent one.
    void add_event_template(const wchar_t* code, int32_t reminder) {
        talkpane_test::add_event_template(code, code, reminder);
    }

    std::mutex lock_;
    std::vector<session_summary> summaries_;
    // Registered by its address, so it must stay in place until TearDown removes it. It copies the
    // summary under the lock, since the event's own object need not outlive the call.
    UiLib::EventHandler cleared_ = [this](UiLib::EventArgs& args) {
        std::lock_guard guard(lock_);
        summaries_.push_back(*std::static_pointer_cast<session_summary>(args.spParam1));
    };
};

template <class Packet>
std::shared_ptr<Packet> make(const wchar_t* msg_id) {
    auto packet = std::make_shared<Packet>();
    packet->MsgId = msg_id;
    return packet;
}

// The states used here are 101 for a file offered, 102 for one pending and 103 for one refused.
// Fid identifies the file, so two packets with different message ids can be about the same offer.
std::shared_ptr<packet_online_file> unread_online_file(const wchar_t* msg_id, const wchar_t* fid,
                                                       int32_t state) {
    auto packet = make<packet_online_file>(msg_id);
    packet->Fid = fid;
    packet->OnlineState = state;
    return packet;
}

TEST_F(Unread, LoadedFromTheStoredRecentChats) {
    exec(
        L"insert into recent_msg_info (id, sender_id, last_msg, time, is_top, isNeedParse, msg_type, sub_type, "
        L"unreadCount) values ('2001', '1001', '你好', 1700000000123, 0, 1, 0, 0, 3), "
        L"('2002', '2002', 'x', 1, 0, 0, 1, 0, 5), ('2003', '2003', 'y', 1, 0, 0, 0, 0, 0), "
        L"('300', '2004', 'z', 7, 0, 0, 0, 1, 2), ('2005', '2005', 'w', 1, 0, 0, 0, 0, -1)");
    // Called after the rows are in place, because the stored chats are read here.
    chats().init();

    EXPECT_EQ(chats().get_unread_count(L"2001", e_single_chat), 3);
    const auto last = chats().get_last_content(L"2001", e_single_chat);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->text, L"你好");
    EXPECT_EQ(last->sender_id, L"1001");
    // The sender, 1001, differs from the chat, 2001: the last message was the user's own. In the
    // group chat 300 the sender is 2004, and the flag is false.
    EXPECT_TRUE(last->from_self);
    EXPECT_TRUE(last->needs_parse);
    // The stored time is in milliseconds and does not fit in 32 bits, so a narrowing on the way
    // would show here.
    EXPECT_EQ(last->time, 1700000000123);
    EXPECT_EQ(last->kind, 0);

    // This row has 5 unread messages, so its type alone keeps it out.
    EXPECT_EQ(chats().get_last_content(L"2002", e_single_chat), nullptr) << "msg_type 1 is skipped";
    EXPECT_EQ(chats().get_last_content(L"2003", e_single_chat), nullptr) << "no unread message";
    // A stored count of -1 is treated like 0: no entry is made.
    EXPECT_EQ(chats().get_last_content(L"2005", e_single_chat), nullptr);
    EXPECT_EQ(chats().get_unread_count(L"300", e_tribe_chat), 2);
    EXPECT_FALSE(chats().get_last_content(L"300", e_tribe_chat)->from_self);
    // A chat is known by id and type together, so the group 300 is not found as a single chat.
    EXPECT_EQ(chats().get_last_content(L"300", e_single_chat), nullptr);
}

TEST_F(Unread, WhatAddsToTheCount) {
    add_event_template(L"E-loud", 0);
    add_event_template(L"E-silent", 1);
    auto business = [](const wchar_t* id, const wchar_t* code) {
        auto packet = make<packet_biz_msg>(id);
        packet->EventCode = code;
        return packet;
    };
    // The cases run in order on the same chat, so each count builds on the one before and a new
    // case belongs at the end or shifts those after it.
    struct add_case {
        const char* what;
        packet_ptr packet;
        // The value is read differently by kind: 1 keeps a text from counting, while a business
        // notice still counts with 1 and stops counting with 2.
        int32_t already_read;
        int32_t count_after;
    } const cases[] = {
        {"a text", make<packet_message>(L"m1"), 0, 1},
        {"a text already read", make<packet_message>(L"m2"), 1, 1},
        {"an online file offered", unread_online_file(L"m3", L"f1", 101), 0, 2},
        {"the same file refused replaces the offer", unread_online_file(L"m4", L"f1", 103), 0, 2},
        {"a recall notice replaces the recalled message and adds nothing", make<packet_revoke_msg>(L"m1"), 0,
         2},
        {"a business notice with a template", business(L"m5", L"E-loud"), 1, 3},
        {"a silent business notice", business(L"m6", L"E-silent"), 0, 3},
        {"a business notice without a template", business(L"m7", L"E-none"), 0, 3},
        {"a business notice read elsewhere", business(L"m8", L"E-loud"), 2, 3},
    };
    for (const auto& c : cases) {
        chats().add_unread(L"2001", e_single_chat, c.already_read, c.packet);
        EXPECT_EQ(chats().get_unread_count(L"2001", e_single_chat), c.count_after) << c.what;
    }
    std::vector<std::pair<std::wstring, int32_t>> kept;
    // What does not count is still held, silent notices included. A replacement goes to the end
    // instead of taking the old place: m1 came first, but its recall stands after m4. m3 is gone
    // because m4 is about the same file, f1.
    for (const auto& packet : chats().take_unread_packets(L"2001", e_single_chat, false))
        kept.emplace_back(packet->MsgId, packet->PacketType);
    EXPECT_EQ(kept, (std::vector<std::pair<std::wstring, int32_t>>{{L"m2", 1},
                                                                   {L"m4", 8},
                                                                   {L"m1", 14},
                                                                   {L"m5", 2000},
                                                                   {L"m6", 2000},
                                                                   {L"m7", 2000},
                                                                   {L"m8", 2000}}));
    // The first take has already emptied the list. Passing true also sets the count, which stood
    // at 3, back to 0.
    EXPECT_TRUE(chats().take_unread_packets(L"2001", e_single_chat, true).empty());
    EXPECT_EQ(chats().get_unread_count(L"2001", e_single_chat), 0);

    // Without an earlier offer to replace, a refusal has nothing to tell, so the chat gets no
    // entry.
    chats().add_unread(L"2002", e_single_chat, 0, unread_online_file(L"m9", L"f2", 103));
    EXPECT_EQ(chats().get_last_content(L"2002", e_single_chat), nullptr) << "a refused file makes no entry";
    chats().add_unread(L"", e_single_chat, 0, make<packet_message>(L"m10"));
    EXPECT_EQ(chats().get_unread_count(L"", e_single_chat), 0);

    chats().set_entry(L"2003", e_single_chat, -4, nullptr);
    EXPECT_EQ(chats().get_unread_count(L"2003", e_single_chat), 0);
    // Counting on from the stored -4 would give -3; the count starts from 0 and becomes 1.
    chats().add_unread(L"2003", e_single_chat, 0, make<packet_message>(L"m11"));
    EXPECT_EQ(chats().get_unread_count(L"2003", e_single_chat), 1) << "a negative count starts again from 0";
}

TEST_F(Unread, ClearingKeepsPendingOnlineFilesAndAnnouncesThem) {
    std::vector<std::chrono::milliseconds> waits;
    std::mutex waits_lock;
    // Takes the place of the real pause before the announcement, so the test does not wait and can
    // check the length asked for. It is called on a worker thread, hence the lock.
    chats().set_sleeper([&](std::chrono::milliseconds delay) {
        std::lock_guard guard(waits_lock);
        waits.push_back(delay);
    });
    chats().set_notice_renderer([](const packet_ptr& packet) {
        return notice_text{L"[文件]" + packet->MsgId, false, true};
    });
    // One ordinary text and one pending file make a count of 2; the clearing may drop only the
    // text, which leaves 1.
    auto text = make<packet_message>(L"t1");
    auto file = unread_online_file(L"o1", L"f1", 102);
    file->SenderId = L"2001";
    file->MsgTime = 1700000000555;
    chats().add_unread(L"2001", e_single_chat, 0, text);
    chats().add_unread(L"2001", e_single_chat, 0, file);
    ASSERT_EQ(chats().get_unread_count(L"2001", e_single_chat), 2);

    chats().ClearUnreadCount(L"2001", e_single_chat);
    // Each notice is raised by a worker thread of its own: all of them have ended once joined.
    qel::talkpane::worker_threads().join_all();
    // Taken after the join and kept to the end of the test, which is possible because no worker is
    // left that could raise another event.
    std::lock_guard guard(lock_);
    ASSERT_EQ(summaries_.size(), 1u);
    const session_summary& sent = summaries_.front();
    EXPECT_FALSE(sent.shown);
    // Sender and time come from the file's packet, not from the text that was cleared.
    EXPECT_EQ(sent.sender_id, L"2001");
    EXPECT_TRUE(sent.needs_parse);
    EXPECT_EQ(sent.kind, 0);
    EXPECT_EQ(sent.time, 1700000000555);
    EXPECT_FALSE(sent.from_self);
    EXPECT_EQ(sent.text, L"[文件]o1");
    EXPECT_EQ(sent.unread_count, 1);
    EXPECT_EQ(sent.session_id, L"2001");
    EXPECT_EQ(sent.chat_type, e_single_chat);
    {
        std::lock_guard wait_guard(waits_lock);
        EXPECT_EQ(waits, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(100)});
    }

    const auto kept = chats().take_unread_packets(L"2001", e_single_chat, false);
    ASSERT_EQ(kept.size(), 1u);
    // Compares pointers: the very packet that was added is still held, not a copy of it.
    EXPECT_EQ(kept.front(), file);
    EXPECT_EQ(chats().get_last_content(L"2001", e_single_chat)->text, L"[文件]o1");
    EXPECT_EQ(
        host_.log.count(L"271 chat_msg_manager::ClearUnreadCount: has online file, no clear, session[2001]"),
        1);
    EXPECT_EQ(
        host_.log.count(L"271 chat_msg_manager::ClearUnreadCount: online file count[1], sessiong[2001]"), 1);
    // The rendered notice "[文件]o1" has six characters. The log gives that length, so message
    // content stays out of it.
    EXPECT_EQ(host_.log.count(L"id=2001, count=1, content=6"), 1) << "the notice's length, not the notice";
    EXPECT_EQ(host_.log.count(L"[文件]o1"), 0);
}

TEST_F(Unread, ClearingARefusedFileKeepsThePendingOneOfTheSameChat) {
    chats().set_sleeper([](std::chrono::milliseconds) {});
    chats().set_notice_renderer([](const packet_ptr&) { return notice_text{L"[文件]", false, false}; });
    auto pending = unread_online_file(L"o1", L"f1", 102);
    chats().add_unread(L"2001", e_single_chat, 0, pending);
    // A refused file that comes after a pending one: it must neither raise the count nor cause the
    // pending file to be dropped when the chat is cleared.
    chats().add_unread(L"2001", e_single_chat, 0, unread_online_file(L"o2", L"f2", 103));
    ASSERT_EQ(chats().get_unread_count(L"2001", e_single_chat), 1) << "the refused file never counted";

    chats().ClearUnreadCount(L"2001", e_single_chat);
    // The lock is taken for each look and let go in between, so the handler can add its summary
    // while events are pumped.
    ASSERT_TRUE(uitest::pump_until([&] {
        std::lock_guard guard(lock_);
        return !summaries_.empty();
    }));
    EXPECT_EQ(chats().get_unread_count(L"2001", e_single_chat), 1);
    const auto kept = chats().take_unread_packets(L"2001", e_single_chat, false);
    // The list holds just the pending file: the refused one went with the clearing.
    EXPECT_EQ(kept, std::list<packet_ptr>{pending}) << "the pending file outlives the clearing";
    std::lock_guard guard(lock_);
    EXPECT_EQ(summaries_.front().unread_count, 1);
}

TEST_F(Unread, UnregisteringOnTheUiThreadWaitsForAClearingsAnnouncement) {
    chats().set_sleeper([](std::chrono::milliseconds) {});
    chats().set_notice_renderer([](const packet_ptr&) { return notice_text{L"[文件]", false, false}; });
    chats().add_unread(L"2001", e_single_chat, 0, unread_online_file(L"o1", L"f1", 102));
    chats().ClearUnreadCount(L"2001", e_single_chat);
    // The worker's event needs this (the UI) thread, which waits for the worker without pumping.
    plugin_->on_unregist();
    // No events are pumped between on_unregist and this check, so the summary must have been
    // delivered before on_unregist returned.
    std::lock_guard guard(lock_);
    EXPECT_EQ(summaries_.size(), 1u);
}

TEST_F(Unread, ClearingOrdinaryChatsErasesThemSilently) {
    chats().set_sleeper([](std::chrono::milliseconds) {});
    chats().set_notice_renderer([](const packet_ptr&) { return notice_text{L"text", false, false}; });
    chats().add_unread(L"300", e_tribe_chat, 0, make<packet_message>(L"t1"));
    // State 103 is a refusal, not a pending file, so it does not keep the chat from being erased.
    chats().add_unread(L"300", e_tribe_chat, 0, unread_online_file(L"o1", L"f1", 103));
    chats().set_at_msg(L"300", e_tribe_chat, nullptr, L"@");
    chats().ClearUnreadCount(L"300", e_tribe_chat);
    EXPECT_EQ(chats().get_last_content(L"300", e_tribe_chat), nullptr);
    EXPECT_TRUE(chats().take_unread_packets(L"300", e_tribe_chat, false).empty());
    // Clearing a chat that has no entry is allowed and announces nothing.
    chats().ClearUnreadCount(L"404", e_single_chat);
    // A notice would be raised by a worker thread: all of them have ended once joined.
    qel::talkpane::worker_threads().join_all();
    std::lock_guard guard(lock_);
    EXPECT_TRUE(summaries_.empty());
}

TEST_F(Unread, DownloadedImagesReplaceTheHeldPackets) {
    auto held = make<packet_message>(L"i1");
    held->SessionId = L"2001";
    chats().add_unread(L"2001", e_single_chat, 0, held);
    // The same packet is held under two chat types with the same id, to show that the replacement
    // goes by type as well.
    chats().add_unread(L"2001", e_tribe_chat, 0, held);
    // A new object with the held packet's message id and session id, which lets the manager find
    // the one to replace.
    auto updated = make<packet_message>(L"i1");
    updated->SessionId = L"2001";
    // The chat type travels as the first number of the event and the updated packet as its object.
    // SendEvent has run the handlers when it returns, so the result can be checked at once.
    ASSERT_TRUE(UiLib::EventCenter::GetInstance().SendEvent(qel::kx::ui_events::EVT_MESSAGE_IMAGE_DOWNLOADED,
                                                            e_single_chat, 0, updated, nullptr));
    EXPECT_EQ(chats().take_unread_packets(L"2001", e_single_chat, false).front(), updated);
    EXPECT_EQ(chats().take_unread_packets(L"2001", e_tribe_chat, false).front(), held) << "another chat type";
}

TEST_F(Unread, MentionsAndResets) {
    auto first = make<packet_message>(L"a1");
    auto second = make<packet_message>(L"a2");
    chats().set_at_msg(L"300", e_tribe_chat, first, L"one");
    // A chat keeps one mention: the later one replaces both the packet and the text of the
    // earlier.
    chats().set_at_msg(L"300", e_tribe_chat, second, L"two");
    const auto stored = chats().get_at_msg(L"300", e_tribe_chat);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->packet, second);
    EXPECT_EQ(stored->text, L"two");
    EXPECT_EQ(chats().get_at_msg(L"300", e_single_chat), nullptr);

    chats().add_unread(L"2001", e_single_chat, 0, make<packet_message>(L"m1"));
    // Resetting sets the count to 0 but leaves the held packets, unlike a clearing. The first take
    // below still gets the message and empties the list, so the second gets nothing.
    chats().reset_unread_count(L"2001", e_single_chat);
    EXPECT_EQ(chats().get_unread_count(L"2001", e_single_chat), 0);
    EXPECT_EQ(chats().take_unread_packets(L"2001", e_single_chat, false).size(), 1u);
    EXPECT_TRUE(chats().take_unread_packets(L"2001", e_single_chat, false).empty());
}

}  // namespace
