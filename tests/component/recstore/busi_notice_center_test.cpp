// Business-notice centre: notices, child items and icons on the user database, read back as
// result tables newest first.
#include "framework/text.h"
#include "recstore_fixture.h"

namespace {

// Notices go in through op_ and come back from listed() as one line of text, so a single
// comparison checks row order, ids and times together. Writes are queued: a test has to call
// drain_user() between a write and the read that should see it. store() does this itself, while
// updates, icons and child items that a test writes directly need their own drain.
class NoticeCentre : public RecstoreTest {
protected:
    void SetUp() override {
        RecstoreTest::SetUp();
        op_ = make<qel::data::ibusi_notice_center>(L"ibusi_notice_center");
    }
    void TearDown() override {
        // op_ stays null until SetUp has assigned it, hence the check. It is released before the
        // base TearDown, the reverse of the order in SetUp.
        if (op_) op_->release();
        RecstoreTest::TearDown();
    }

    struct notice {
        const wchar_t* id;
        const wchar_t* type;
        const wchar_t* busi;
        int64_t time;
        int32_t is_read = 0;
    };

    // A failed ASSERT ends only this helper, not the calling test, and skips the drain as well, so
    // later checks in that test may fail too.
    void store(std::initializer_list<notice> notices) {
        for (const notice& n : notices) {
            qel::kx::iface_holder<qel::data::ibusi_notice_info> record(
                make<qel::data::ibusi_notice_info>(L"ibusi_notice_info"));
            record->notify_id->assign(n.id);
            record->msg_type->assign(n.type);
            record->busi_id->assign(n.busi);
            record->title->assign(L"it's done");
            record->send_time = n.time;
            record->is_read = n.is_read;
            ASSERT_TRUE(op_->replace(record.get()));
        }
        drain_user();
    }

    // "notify_id@send_time" of every row, comma-separated; releases the table. By reference: the
    // read that fills it is the other argument.
    static std::string listed(bool read, isqlite3_table*& table) {
        // The table is not touched after a failed read: the variable may still hold the pointer
        // that an earlier listed() call released.
        if (!read) return "<false>";
        qel::kx::iface_holder<isqlite3_table> held(table);
        const qel::data::db_row row(table);
        std::string text;
        // set_row() selects the row that `row` then reads, and its false return past the last row
        // ends the loop. An empty table gives "", which stays distinct from "<false>".
        for (int32_t i = 0; table->set_row(i); ++i) {
            text += (i ? "," : "") + qel::kx::utility::wide_to_utf8(row.get_string(L"notify_id")) + "@" +
                    std::to_string(row.get_int64(L"send_time"));
        }
        return text;
    }

    qel::data::ibusi_notice_center* op_ = nullptr;
};

TEST_F(NoticeCentre, TheNewestNoticeOfEveryTypeComesFirst) {
    store({{L"a1", L"A", L"x", 10}, {L"a2", L"A", L"x", 20}, {L"b1", L"B", L"y", 15}});
    isqlite3_table* table = nullptr;
    EXPECT_EQ(listed(op_->get_by_msg_type_send_time(&table), table), "a2@20,b1@15");
    // A limit of 0 means no limit, so both A notices come back; the limit of 1 below keeps just
    // the newest.
    EXPECT_EQ(listed(op_->get_by_msg_type(L"A", 0, &table), table), "a2@20,a1@10");
    EXPECT_EQ(listed(op_->get_by_msg_type(L"A", 1, &table), table), "a2@20");
    // The time bound is exclusive: a2, sent at exactly 20, is left out, so a page can start from
    // the last time already shown.
    EXPECT_EQ(listed(op_->get_by_msg_type_send_time_order_send_time(L"A", 20, 5, &table), table), "a1@10");
    EXPECT_EQ(listed(op_->get_by_msg_type(nullptr, 0, &table), table), "<false>");
}

// x3 is neither the first nor the last X notice stored. Picking by insertion order would give
// x1@10 or x2@25 instead of x3@30.
TEST_F(NoticeCentre, OneRowPerBusinessObjectIsItsNewestNotice) {
    // The oldest notice of X is stored first: grouping alone gives that row.
    store(
        {{L"x1", L"T", L"X", 10}, {L"y1", L"T", L"Y", 20}, {L"x3", L"T", L"X", 30}, {L"x2", L"T", L"X", 25}});
    isqlite3_table* table = nullptr;
    EXPECT_EQ(listed(op_->get_by_msg_type_order_send_time(L"T", 0, &table), table), "x3@30,y1@20");
    EXPECT_EQ(listed(op_->get_by_msg_type_order_send_time(L"T", 1, &table), table), "x3@30");
}

// X does have a notice before 20, x1@10, but its newest is x2@30, so X belongs to a newer page and
// must not be listed again here. Only Y, whose newest is at 5, remains.
TEST_F(NoticeCentre, OlderPagesLeaveOutObjectsWithANewerNotice) {
    store({{L"x1", L"T", L"X", 10}, {L"x2", L"T", L"X", 30}, {L"y1", L"T", L"Y", 5}});
    isqlite3_table* table = nullptr;
    EXPECT_EQ(listed(op_->get_by_busi_id_send_time(L"T", 20, 0, &table), table), "y1@5");
}

TEST_F(NoticeCentre, CountsAndReadFlags) {
    store({{L"n0", L"A'", L"x", 1, 0},
           {L"n1", L"A'", L"x", 2, 1},
           {L"n2", L"A'", L"y", 3, 2},
           {L"n3", L"A", L"x", 4, 0}});
    // Only is_read 0 counts as unread: n0 and n3. The value 2 on n2 does not count.
    EXPECT_EQ(op_->count_by_is_read(), 2);
    EXPECT_EQ(op_->count_by_msg_type_is_read(L"A'"), 1);
    // Type A must not pick up the A' rows, though n0 and n1 share the object x; n3 alone matches.
    EXPECT_EQ(op_->count_by_msg_type_busi_id(L"A", L"x"), 1);
    EXPECT_EQ(op_->count_by_msg_type_busi_id(nullptr, L"x"), 0);

    ASSERT_TRUE(op_->update_is_read_by_msg_type(L"A'", 1));
    drain_user();
    EXPECT_EQ(op_->count_by_is_read(), 1);
    // Both updates go into one batch: n1 becomes unread again and n3, the last unread one, becomes
    // read. That leaves n1 as the only row with is_read 0.
    ASSERT_TRUE(op_->update_is_read_by_notify_id(L"n1", 0));
    ASSERT_TRUE(op_->update_is_read_by_msg_type_busi_id(L"A", L"x", 1));
    drain_user();
    EXPECT_EQ(user_rows("select notify_id from busi_notice_center where is_read = 0"), "n1\n");
    EXPECT_EQ(user_rows("select title from busi_notice_center where notify_id = 'n1'"), "it's done\n");
}

TEST_F(NoticeCentre, IconsAndChildItems) {
    qel::kx::iface_holder<qel::data::ibusi_notice_msgtype_info> icon(
        make<qel::data::ibusi_notice_msgtype_info>(L"ibusi_notice_msgtype_info"));
    icon->msg_type->assign(L"A");
    icon->msg_type_icon_url->assign(L"http://i/a.png");
    ASSERT_TRUE(op_->replace_busi_notice_msgtype_icon(icon.get()));
    // Stored in reverse, so the expected n@101,n@102 shows that the read sorts. Children come
    // oldest first, unlike notices. Time rises with the index here, so the check does not tell
    // which of the two is the sort key.
    for (int32_t index : {2, 1}) {
        qel::kx::iface_holder<qel::data::ibusi_notice_child_info> child(
            make<qel::data::ibusi_notice_child_info>(L"ibusi_notice_child_info"));
        child->notify_id->assign(L"n");
        child->child_index = index;
        child->send_time = 100 + index;
        ASSERT_TRUE(op_->replace_busi_notice_center_child(child.get()));
    }
    drain_user();

    EXPECT_TRUE(op_->count_busi_notice_msgtype_icon_by_msg_type(L"A"));
    EXPECT_FALSE(op_->count_busi_notice_msgtype_icon_by_msg_type(L"B"));
    qel::data::ibusi_notice_msgtype_info* read = nullptr;
    ASSERT_TRUE(op_->get_busi_notice_msgtype_icon_by_msg_type(L"A", &read));
    EXPECT_EQ(std::wstring(read->msg_type_icon_url->c_str()), L"http://i/a.png");
    read->release();
    read = nullptr;
    // An unknown type still succeeds and hands out a blank record that the caller must release. A
    // null type fails and leaves the pointer null, which is why `read` is reset before each call.
    ASSERT_TRUE(op_->get_busi_notice_msgtype_icon_by_msg_type(L"B", &read));
    EXPECT_EQ(std::wstring(read->msg_type->c_str()), L"");
    read->release();
    read = nullptr;
    EXPECT_FALSE(op_->get_busi_notice_msgtype_icon_by_msg_type(nullptr, &read));
    EXPECT_EQ(read, nullptr);

    isqlite3_table* table = nullptr;
    EXPECT_EQ(listed(op_->get_busi_notice_center_child_by_notify_id(L"n", &table), table), "n@101,n@102");
}

TEST_F(NoticeCentre, CopyFromKeepsTheUnreadCount) {
    qel::kx::iface_holder<qel::data::ibusi_notice_info> source(
        make<qel::data::ibusi_notice_info>(L"ibusi_notice_info"));
    qel::kx::iface_holder<qel::data::ibusi_notice_info> target(
        make<qel::data::ibusi_notice_info>(L"ibusi_notice_info"));
    source->unread_count = 5;
    source->pub_flag = 1;
    source->enter_name->assign(L"ent");
    // The two counts differ so that the source's 5 would show if it were copied over the target's
    // 2.
    target->unread_count = 2;
    ASSERT_TRUE(target->copy_from(source.get()));
    EXPECT_EQ(target->unread_count, 2);
    EXPECT_EQ(target->pub_flag, 1);
    EXPECT_EQ(std::wstring(target->enter_name->c_str()), L"ent");
    EXPECT_FALSE(target->copy_from(nullptr));
}

}  // namespace
