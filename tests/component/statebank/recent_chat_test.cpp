// The recent-chat list loaded from the real recent_msg_info table of recstore.
#include "framework/text.h"
#include "statebank_fixture.h"

namespace {

class RecentChatList : public StatebankTest {
protected:
    qel::glb::irecent_chat_mgr* chats() { return manager<qel::glb::irecent_chat_mgr>(L"irecent_chat_mgr"); }

    // The id goes into the statement unescaped, so it must not contain a quote. Sender, message
    // and the unread count of 2 are the same for every row.
    void stored(const wchar_t* id, int32_t msg_type, int64_t time, int32_t is_top) {
        const std::wstring sql =
            L"insert into recent_msg_info (id, sender_id, last_msg, time, is_top, isNeedParse, "
            L"msg_type, sub_type, unreadCount) values ('" +
            std::wstring(id) + L"', 's', 'm', " + std::to_wstring(time) + L", " + std::to_wstring(is_top) +
            L", 0, " + std::to_wstring(msg_type) + L", 0, 2)";
        ASSERT_EQ(user_db()->execDML(sql.c_str()), 1);
    }

    // "id/msg_type/is_top" of each listed entry, front first.
    std::string listed() {
        // Walks the list with its own cursor, which is left at the end afterwards.
        auto* list = chats()->get_list();
        std::string text;
        for (list->move_first(); !list->is_end(); list->move_next()) {
            qel::data::irecent_chat_info* entry = list->get();
            text += qel::kx::utility::wide_to_utf8(entry->id->c_str()) + "/" +
                    std::to_string(entry->msg_type) + "/" + std::to_string(entry->is_top) + " ";
        }
        return text;
    }
};

// With a limit of 2, A counts as the first unpinned row, B is stored as pinned and does not count,
// and C is the second, so D is not loaded. B is listed with is_top 0 although its row holds 1.
TEST_F(RecentChatList, LoadStopsOnceTheUnpinnedRowsReachTheLimit) {
    stored(L"A", 0, 400, 0);
    stored(L"B", 0, 300, 1);
    stored(L"C", 0, 200, 0);
    stored(L"D", 0, 100, 0);
    chats()->load(2);
    EXPECT_EQ(listed(), "A/0/0 B/0/0 C/0/0 ");
    EXPECT_EQ(chats()->get_load_limit(), 2);
}

// The key includes the message type: id 7 appears once with type 0 and once with type 1, and the
// time 200 belongs to the latter.
TEST_F(RecentChatList, AUserAndAGroupOfOneNumberAreTwoConversations) {
    stored(L"7", 0, 300, 0);
    stored(L"7", 1, 200, 0);
    stored(L"8", 0, 100, 0);
    chats()->load(30);
    EXPECT_EQ(listed(), "7/0/0 7/1/0 8/0/0 ");
    EXPECT_EQ(chats()->get_session_time(L"7", 1, 0), 200);
}

TEST_F(RecentChatList, UpdatesMoveTheEntryFirstAndKeepOnePerKey) {
    auto* list = chats();
    list->update_session(L"7", L"s1", L"hi", 0, 0, 100, 1, 0, 0);
    list->update_session(L"7", L"s1", L"hi", 1, 0, 150, 1, 0, 0);
    // The entry 7/0 exists already, so it moves to the front instead of being added again. The
    // null sender keeps the earlier "s1", while the message text is replaced.
    list->update_session(L"7", nullptr, L"again", 0, 0, 200, 2, 0, 0);
    EXPECT_EQ(listed(), "7/0/0 7/1/0 ");
    qel::data::irecent_chat_info* copy = nullptr;
    ASSERT_TRUE(list->get_session_copy(L"7", 0, 0, &copy));
    qel::kx::iface_holder<qel::data::irecent_chat_info> held(copy);
    EXPECT_STREQ(copy->sender_id->c_str(), L"s1");
    EXPECT_STREQ(copy->last_msg->c_str(), L"again");
    // There is no session 9, and touching it does not create one: the count stays 2.
    list->touch_session(L"9", 0, 0, 1, 1);
    EXPECT_EQ(list->get_session_count(), 2);
    // The order of the two numbers matters, and the mark outlives clear(), so it is kept apart
    // from the list entries.
    list->stick_session(1, 2);
    EXPECT_TRUE(list->is_session_sticked(1, 2));
    EXPECT_FALSE(list->is_session_sticked(2, 1));
    list->clear();
    EXPECT_TRUE(list->is_session_sticked(1, 2));
    EXPECT_EQ(list->get_session_count(), 0);
}

}  // namespace
