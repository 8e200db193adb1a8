// The tribe tables: bound batch writes with their failure lines, reads by position and by name,
// queued writes read back after the user write thread's batch.
#include "framework/text.h"
#include "interface/clan_interface.h"
#include "interface/container_impl.h"
#include "recstore_fixture.h"

namespace {

using qel::data::iclan_info;
using qel::data::iclan_member;
using qel::kx::iface_holder;

using clan_list_impl = qel::kx::std_container_impl<qel::data::qel_param_name_iclan_info_vec_t,
                                                   std::vector<iclan_info*>, iclan_info*>;
using member_list_impl = qel::kx::std_container_impl<qel::data::qel_param_name_iclan_member_vec_t,
                                                     std::vector<iclan_member*>, iclan_member*>;

// Exercises the clan and clan_member tables through one iclan_op per test. Batch inserts can be
// read back at once, while insert_clan_id and the two deletes are queued and need drain_user()
// before the tables are queried. Records come from clan() and member(), or are handed out by reads
// and clone(); either way they end up in clans_ or members_, the two lists TearDown releases from.
// A record missing from those lists leaks, and one entered twice is released twice.
class Tribes : public RecstoreTest {
protected:
    void SetUp() override {
        RecstoreTest::SetUp();
        op_ = make<qel::data::iclan_op>(L"iclan_op");
    }
    // Records and op_ go before the base fixture they were made from. op_ is tested because it
    // stays null when SetUp ends before the assignment.
    void TearDown() override {
        for (auto* record : clans_) record->release();
        for (auto* record : members_) record->release();
        if (op_) op_->release();
        RecstoreTest::TearDown();
    }
    // The returned pointer is borrowed: clans_ keeps the reference, so a caller must not release
    // it. The quote in the name makes each stored clan a quoting check as well.
    iclan_info* clan(const wchar_t* id, int64_t created = 1) {
        clans_.push_back(make<iclan_info>(L"iclan_info"));
        clans_.back()->clan_id->assign(id);
        clans_.back()->clan_name->assign(L"name of it's");
        clans_.back()->create_datetime = created;
        return clans_.back();
    }
    iclan_member* member(const wchar_t* clan_id, const wchar_t* user_id) {
        members_.push_back(make<iclan_member>(L"iclan_member"));
        members_.back()->clan_id->assign(clan_id);
        members_.back()->user_id->assign(user_id);
        return members_.back();
    }
    // Counts lines, not occurrences: the comparison adds 0 or 1, so a line holding the text twice
    // still counts once.
    size_t log_lines_with(const std::wstring& part) {
        size_t found = 0;
        for (const auto& line : host_.log.lines()) found += line.find(part) != std::wstring::npos;
        return found;
    }

    qel::data::iclan_op* op_ = nullptr;
    std::vector<iclan_info*> clans_;
    std::vector<iclan_member*> members_;
};

TEST_F(Tribes, ABatchInsertLogsTheFailedRowAndTheShortfallAndAnswersTrue) {
    // The trigger makes one key fail inside the database, so the batch meets a real statement
    // error between two good rows.
    ASSERT_NE(handle(L"isqlite3_db")
                  ->exec_sql_a("create trigger refuse before insert on clan when new.clan_id = 'bad' "
                               "begin select raise(abort, 'refused'); end;"),
              0);
    iface_holder<clan_list_impl> list(new clan_list_impl);
    // This is 4294967301, which needs more than 32 bits; a column or field cut to 32 bits would
    // read back 5.
    const int64_t late = (int64_t{1} << 32) + 5;
    for (iclan_info* record : {clan(L"c1", late), clan(L"bad"), clan(L"c'3", 7)}) list->push_back(record);
    // The answer stays true although a row was refused. The failure shows just in the log: one
    // line for the row, one for the shortfall of 2 changed out of 3.
    EXPECT_TRUE(op_->insert(list.get(), true));
    EXPECT_EQ(log_lines_with(L"clan_op_impl::insert failed. ret="), 1u);
    EXPECT_EQ(log_lines_with(L"size=3, changed=2"), 1u);

    // An empty batch is no failure: it answers true and logs no size line.
    iface_holder<clan_list_impl> empty(new clan_list_impl);
    EXPECT_TRUE(op_->insert(empty.get(), false));
    EXPECT_EQ(log_lines_with(L"size=0"), 0u);

    std::vector<iclan_info*> read;
    ASSERT_TRUE(op_->read_all_tribes(read));
    ASSERT_EQ(read.size(), 2u);
    // The caller owns the records a read hands out, so they join the list TearDown releases.
    for (auto* record : read) clans_.push_back(record);
    EXPECT_STREQ(read[0]->clan_id->c_str(), L"c1");
    EXPECT_EQ(read[0]->create_datetime, late);
    EXPECT_STREQ(read[1]->clan_name->c_str(), L"name of it's");
}

TEST_F(Tribes, AGroupIdWithAQuoteMatchesExactly) {
    iface_holder<clan_list_impl> list(new clan_list_impl);
    // Three ids that a quoting mistake would mix up: doubling the quote of a'b as data gives a''b,
    // dropping it gives ab.
    for (iclan_info* record : {clan(L"a'b"), clan(L"a''b"), clan(L"ab")}) list->push_back(record);
    ASSERT_TRUE(op_->insert(list.get(), false));
    iface_holder<member_list_impl> members(new member_list_impl);
    for (iclan_member* m : {member(L"a'b", L"u1"), member(L"a'b", L"u2"), member(L"ab", L"u1")})
        members->push_back(m);
    ASSERT_TRUE(op_->insert_member(members.get(), false));

    EXPECT_EQ(op_->count_clan_member_by_clan_id(L"a'b"), 2);
    EXPECT_EQ(op_->count_clan_member_by_clan_id(L"a''b"), 0);
    iclan_info* found = nullptr;
    ASSERT_TRUE(op_->get_clan_info(L"a'b", &found));
    clans_.push_back(found);
    EXPECT_STREQ(found->clan_id->c_str(), L"a'b");
    iclan_info* missing = nullptr;
    // A lookup that finds nothing answers false yet still hands out a record, which has to be
    // released like a found one.
    EXPECT_FALSE(op_->get_clan_info(L"none", &missing));
    ASSERT_NE(missing, nullptr);
    clans_.push_back(missing);

    ASSERT_TRUE(op_->delete_by_clan_id(L"a'b"));
    ASSERT_TRUE(op_->delete_clan_member_by_clan_id_user_id(L"a'b", L"u1"));
    drain_user();
    // Removing the clan row leaves its members alone: a'b is gone here, while its member u2 is
    // still in clan_member below. The quote sorts before the letter b, so a''b comes first.
    EXPECT_EQ(user_rows("select clan_id from clan order by clan_id"), "a''b\nab\n");
    EXPECT_EQ(user_rows("select clan_id, user_id from clan_member order by clan_id, user_id", 2),
              "a'b|u2\nab|u1\n");
}

TEST_F(Tribes, MembersAreGroupedByGroupInRowOrder) {
    iface_holder<member_list_impl> members(new member_list_impl);
    // The g2 row sits between the two g1 rows, so grouping has to gather rows that are not
    // adjacent and still keep their order.
    for (iclan_member* m : {member(L"g1", L"u1"), member(L"g2", L"u9"), member(L"g1", L"u2")})
        members->push_back(m);
    ASSERT_TRUE(op_->insert_member(members.get(), true));
    std::map<std::wstring, std::vector<iclan_member*>> groups;
    ASSERT_TRUE(op_->read_all_members(groups));
    // The sizes are asserted before indexing because operator[] would quietly add a missing group
    // with an empty list.
    ASSERT_EQ(groups.size(), 2u);
    ASSERT_EQ(groups[L"g1"].size(), 2u);
    EXPECT_STREQ(groups[L"g1"][0]->user_id->c_str(), L"u1");
    EXPECT_STREQ(groups[L"g1"][1]->user_id->c_str(), L"u2");
    EXPECT_STREQ(groups[L"g2"][0]->user_id->c_str(), L"u9");
    for (auto& [id, list] : groups) members_.insert(members_.end(), list.begin(), list.end());
}

TEST_F(Tribes, InsertClanIdAddsANewGroupAndUpdatesAnExistingOne) {
    iface_holder<clan_list_impl> list(new clan_list_impl);
    list->push_back(clan(L"old"));
    ASSERT_TRUE(op_->insert(list.get(), false));
    // Same id as the stored clan but a new name, time and strategy, so the row must be updated in
    // place and not doubled.
    iclan_info* renamed = clan(L"old", 50);
    renamed->clan_name->assign(L"renamed");
    renamed->reminder_strategy = 4;
    ASSERT_TRUE(op_->insert_clan_id(renamed));
    ASSERT_TRUE(op_->insert_clan_id(clan(L"new", 60)));
    drain_user();
    // The 1 in the row for new is the reminder_strategy of a record on which the test never set
    // it.
    EXPECT_EQ(
        user_rows("select clan_id, clan_name, create_datetime, reminder_strategy from clan order by clan_id",
                  4),
        "new|name of it's|60|1\nold|renamed|50|4\n");
}

TEST_F(Tribes, ACopyCarriesEveryField) {
    iclan_info* source = clan(L"c");
    // Each number differs from the others, so a field copied into the wrong place shows up; the
    // time again needs more than 32 bits.
    source->reminder_strategy = 7;
    source->clan_extra_1 = 8;
    source->clan_extra_2 = 9;
    source->clan_extra_text->assign(L"x");
    source->create_datetime = int64_t{1} << 40;
    iclan_info* copy = nullptr;
    ASSERT_TRUE(source->clone(&copy));
    clans_.push_back(copy);
    EXPECT_EQ(copy->reminder_strategy, 7);
    EXPECT_EQ(copy->clan_extra_1, 8);
    EXPECT_EQ(copy->clan_extra_2, 9);
    EXPECT_STREQ(copy->clan_extra_text->c_str(), L"x");
    EXPECT_EQ(copy->create_datetime, int64_t{1} << 40);
    EXPECT_FALSE(copy->copy_from(nullptr));
}

}  // namespace
