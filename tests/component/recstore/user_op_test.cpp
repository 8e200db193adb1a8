#include "interface/container_impl.h"
#include "recstore_fixture.h"

namespace {

using qel::data::iuser_info;
using qel::data::iuser_op;

class UserOp : public RecstoreTest {
protected:
    iuser_info* user(const wchar_t* id, const wchar_t* nickname) {
        auto* record = make<iuser_info>(L"iuser_info");
        record->user_id->assign(id);
        record->nickname->assign(nickname);
        record->bind_mobile->assign(L"139'0");
        record->auth = 2;
        record->info_update_time = 1LL << 40;
        return record;
    }
};

TEST_F(UserOp, BatchInsertFillsPositionsAndBothReadsGiveTheTextsBack) {
    auto* op = make<iuser_op>(L"iuser_op");
    auto* list = new qel::kx::ivec_dll_impl;
    list->push_back(user(L"u'1", L"O'Neil"));
    ASSERT_TRUE(op->insert(list, true));
    EXPECT_EQ(user_rows("select mobile, bind_mobile, reserved1, reserved2 from user_info", 4),
              "139'0|139'0|0|0\n");
    qel::kx::ivec_dll* all = nullptr;
    ASSERT_TRUE(op->get_user_info(&all));
    ASSERT_EQ(all->size(), 1);
    all->move_first();
    auto* read = static_cast<iuser_info*>(all->get());
    EXPECT_STREQ(read->nickname->c_str(), L"O'Neil");
    EXPECT_EQ(read->info_update_time, 1LL << 40);
    iuser_info* one = nullptr;
    ASSERT_TRUE(op->get_user_info_by_user_id(L"u'1", &one));
    EXPECT_STREQ(one->bind_mobile->c_str(), L"139'0");
    EXPECT_EQ(one->auth, 2);
    one->release();
    ASSERT_TRUE(op->get_user_info_by_user_id(L"nobody", &one));
    EXPECT_STREQ(one->user_id->c_str(), L"");
    EXPECT_EQ(one->auth, 1);
    one->release();
    all->release();
    list->release();
    op->release();
}

TEST_F(UserOp, UpdatingAMissingUserInsertsIt) {
    auto* op = make<iuser_op>(L"iuser_op");
    auto* record = user(L"x'y", L"new");
    ASSERT_TRUE(op->update_user_info_by_user_id(record));
    drain_user();
    record->nickname->assign(L"changed");
    ASSERT_TRUE(op->update_user_info_by_user_id(record));
    EXPECT_FALSE(op->update_user_info_face_url_by_user_id(L"absent", L"f"));
    drain_user();
    EXPECT_EQ(user_rows("select user_id, nickname from user_info", 2), "x'y|changed\n");
    record->release();
    op->release();
}

TEST_F(UserOp, BuddiesAndGroupsReloadAndAFriendInTwoGroupsKeepsTheFirst) {
    auto* op = make<iuser_op>(L"iuser_op");
    ASSERT_TRUE(op->delete_buddy());
    ASSERT_TRUE(op->delete_buddy_group());
    for (const auto* id : {L"a", L"b"}) ASSERT_TRUE(op->insert_buddy(id, L"g'1"));
    for (const auto* id : {L"c", L"d"}) ASSERT_TRUE(op->insert_buddy(id, L"g2"));
    ASSERT_TRUE(op->insert_buddy(L"a", L"g2"));
    ASSERT_TRUE(op->insert_buddy_group(1, L"g'1"));
    ASSERT_TRUE(op->insert_buddy_group(2, L"g2"));
    drain_user();
    qel::kx::istr2int_map* groups = nullptr;
    ASSERT_TRUE(op->get_buddy_group(&groups));
    EXPECT_EQ(groups->lookup(L"g'1", -1), 1);
    EXPECT_EQ(groups->lookup(L"g2", -1), 2);
    groups->release();
    for (const auto& [group, expected] : {std::pair{L"g'1", 2}, std::pair{L"g2", 2}}) {
        qel::kx::ivec_str* friends = nullptr;
        ASSERT_TRUE(op->get_buddy_by_group_name(group, &friends));
        EXPECT_EQ(friends->size(), expected) << group;
        friends->release();
    }
    qel::kx::istr2str_map* buddies = nullptr;
    ASSERT_TRUE(op->get_buddy(&buddies));
    EXPECT_STREQ(buddies->lookup(L"a", L""), L"g'1");
    buddies->release();
    op->release();
}

TEST_F(UserOp, DeletingOnlineNotifyByIdsRemovesOnlyTheQuotedRow) {
    auto* op = make<iuser_op>(L"iuser_op");
    ASSERT_TRUE(op->insert_online_notify(L"o'1", L"n1"));
    ASSERT_TRUE(op->insert_online_notify(L"o", L"n2"));
    drain_user();
    auto* ids = new qel::kx::ivec_str_impl;
    EXPECT_FALSE(op->delete_online_notify_by_user_ids(ids));
    ids->push_back(L"o'1");
    ASSERT_TRUE(op->delete_online_notify_by_user_ids(ids));
    drain_user();
    EXPECT_EQ(user_rows("select user_id, nickname from online_notify", 2), "o|n2\n");
    ids->release();
    op->release();
}

TEST_F(UserOp, CloneOwnsItsTextsAndAnEmptyBatchLogsNoShortfall) {
    auto* source = user(L"u", L"first");
    iuser_info* copy = nullptr;
    ASSERT_TRUE(source->clone(&copy));
    copy->nickname->assign(L"second");
    EXPECT_STREQ(source->nickname->c_str(), L"first");
    EXPECT_EQ(copy->info_update_time, 1LL << 40);
    EXPECT_FALSE(copy->copy_from(nullptr));
    copy->release();
    source->release();
    auto* op = make<iuser_op>(L"iuser_op");
    auto* empty = new qel::kx::ivec_dll_impl;
    EXPECT_TRUE(op->insert(empty, false));
    EXPECT_FALSE(op->insert(nullptr, false));
    size_t shortfalls = 0;
    for (const auto& line : host_.log.lines()) shortfalls += line.find(L"nRowsChanged") != std::wstring::npos;
    EXPECT_EQ(shortfalls, 0u);
    empty->release();
    op->release();
}

TEST_F(UserOp, EmptyOrNullArgumentsQueueNothing) {
    auto* op = make<iuser_op>(L"iuser_op");
    bool exists = false;
    iuser_info* record = nullptr;
    EXPECT_FALSE(op->delete_user_info_by_user_id(L""));
    EXPECT_FALSE(op->count_user_info_by_user_id(nullptr, &exists));
    EXPECT_FALSE(op->get_user_info_by_user_id(L"", &record));
    EXPECT_EQ(record, nullptr);
    EXPECT_FALSE(op->clean_user_buddy_info(L""));
    EXPECT_FALSE(op->insert_buddy(L"", L"g"));
    EXPECT_FALSE(op->buddy_del(nullptr));
    EXPECT_FALSE(op->insert_buddy_group(1, L""));
    EXPECT_FALSE(op->update_buddy_group_group_name_by_group_name(L"a", L""));
    EXPECT_FALSE(op->insert_online_notify(L"u", L""));
    EXPECT_FALSE(op->replace_user_info(nullptr));
    EXPECT_FALSE(op->update_user_info_by_user_id(nullptr));
    op->release();
}

TEST_F(UserOp, CleaningKeepsTheNameAndRenamingAGroupLeavesItsFriends) {
    auto* op = make<iuser_op>(L"iuser_op");
    auto* record = user(L"u", L"kept");
    record->email->assign(L"e");
    ASSERT_TRUE(op->replace_user_info(record));
    ASSERT_TRUE(op->clean_user_buddy_info(L"u"));
    ASSERT_TRUE(op->insert_buddy(L"f", L"old"));
    ASSERT_TRUE(op->insert_buddy_group(3, L"old"));
    ASSERT_TRUE(op->update_buddy_group_group_name_by_group_name(L"old", L"new"));
    drain_user();
    EXPECT_EQ(user_rows("select nickname, email, bind_mobile from user_info", 3), "kept||\n");
    qel::kx::ivec_str* friends = nullptr;
    ASSERT_TRUE(op->get_buddy_by_group_name(L"new", &friends));
    EXPECT_EQ(friends->size(), 0);
    friends->release();
    ASSERT_NE(handle(L"isqlite3_db")
                  ->exec_sql_a("insert into buddy_group(group_id, group_name) values(null, 'n');"),
              0);
    qel::kx::istr2int_map* groups = nullptr;
    ASSERT_TRUE(op->get_buddy_group(&groups));
    EXPECT_EQ(groups->lookup(L"n", -1), 0);
    EXPECT_EQ(groups->lookup(L"new", -1), 3);
    groups->release();
    record->release();
    op->release();
}

}  // namespace
