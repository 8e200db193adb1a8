// Recent chats: one row per conversation (id, msg_type, sub_type), written through the user
// write thread.
#include "framework/text.h"
#include "recstore_fixture.h"

namespace {

class RecentChats : public RecstoreTest {
protected:
    void SetUp() override {
        RecstoreTest::SetUp();
        op_ = make<qel::data::irecent_chat_op>(L"irecent_chat_op");
    }
    void TearDown() override {
        if (op_) op_->release();
        RecstoreTest::TearDown();
    }

    bool replace(const wchar_t* id, int32_t msg_type, int32_t sub_type, int64_t time,
                 const wchar_t* last = L"") {
        qel::kx::iface_holder<qel::data::irecent_chat_info> chat(
            make<qel::data::irecent_chat_info>(L"irecent_chat_info"));
        chat->id->assign(id);
        chat->sender_id->assign(L"s'1");
        chat->last_msg->assign(last);
        chat->msg_type = msg_type;
        chat->sub_type = sub_type;
        chat->time = time;
        chat->unreadCount = 3;
        return op_->replace(chat.get());
    }

    // "id|msg_type|sub_type|time|unreadCount" lines as get hands them out.
    std::string listed() {
        isqlite3_table* table = nullptr;
        if (!op_->get(&table)) return "<failed>";
        qel::kx::iface_holder<isqlite3_table> held(table);
        const qel::data::db_row row(table);
        std::string text;
        for (int32_t i = 0; table->set_row(i); ++i) {
            text += qel::kx::utility::wide_to_utf8(row.get_string(L"id")) + "|" +
                    std::to_string(row.get_int(L"msg_type")) + "|" +
                    std::to_string(row.get_int(L"sub_type")) + "|" + std::to_string(row.get_int64(L"time")) +
                    "|" + std::to_string(row.get_int(L"unreadCount")) + "\n";
        }
        return text;
    }

    qel::data::irecent_chat_op* op_ = nullptr;
};

TEST_F(RecentChats, RowsAreKeptPerConversationAndListedNewestFirst) {
    EXPECT_EQ(listed(), "");
    ASSERT_TRUE(replace(L"o'brien", 0, 0, 100));
    ASSERT_TRUE(replace(L"o'brien", 1, 0, 300));
    ASSERT_TRUE(replace(L"tribe", 0, 1, 200));
    ASSERT_TRUE(replace(L"o'brien", 0, 0, 400, L"it's new"));
    drain_user();
    EXPECT_EQ(listed(), "o'brien|0|0|400|3\no'brien|1|0|300|3\ntribe|0|1|200|3\n");
    EXPECT_EQ(user_rows("select sender_id, last_msg from recent_msg_info where time = 400", 2),
              "s'1|it's new\n");

    ASSERT_TRUE(op_->update_unreadcount_by_id_msg_type(1, 0, L"o'brien"));
    ASSERT_TRUE(op_->update_unreadcount_by_id_msg_type(0, 0, L"absent"));
    ASSERT_TRUE(op_->delete_by_id_msg_type(0, 0, L"o'brien"));
    drain_user();
    EXPECT_EQ(listed(), "o'brien|1|0|300|0\ntribe|0|1|200|3\n");

    ASSERT_TRUE(op_->delete_all());
    drain_user();
    EXPECT_EQ(listed(), "");
}

TEST_F(RecentChats, ACloneCopiesEverythingButTheParseMark) {
    auto* source = make<qel::data::irecent_chat_info>(L"irecent_chat_info");
    source->id->assign(L"1");
    source->sender_id->assign(L"2");
    source->last_msg->assign(L"hello");
    source->msg_type = 2;
    source->sub_type = 4;
    source->time = 1LL << 41;
    source->is_top = 1;
    source->isNeedParse = 1;
    source->unreadCount = 9;
    qel::data::irecent_chat_info* copy = nullptr;
    ASSERT_TRUE(source->clone(&copy));
    ASSERT_NE(copy, source);
    EXPECT_NE(copy->id, source->id);
    EXPECT_STREQ(copy->id->c_str(), L"1");
    EXPECT_STREQ(copy->sender_id->c_str(), L"2");
    EXPECT_STREQ(copy->last_msg->c_str(), L"hello");
    EXPECT_EQ(copy->msg_type, 2);
    EXPECT_EQ(copy->sub_type, 4);
    EXPECT_EQ(copy->time, 1LL << 41);
    EXPECT_EQ(copy->is_top, 1);
    EXPECT_EQ(copy->unreadCount, 9);
    EXPECT_EQ(copy->isNeedParse, 0);
    copy->isNeedParse = 1;
    EXPECT_TRUE(copy->copy_from(source));
    EXPECT_EQ(copy->isNeedParse, 1);
    EXPECT_FALSE(copy->copy_from(nullptr));
    copy->release();
    source->release();
}

}  // namespace
