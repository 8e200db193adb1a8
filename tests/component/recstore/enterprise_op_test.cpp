// Enterprise directory: batch writes with a failing row, reads by name and by position, queued
// writes and the deletes across tables.
#include "framework/text.h"
#include "interface/container_impl.h"
#include "recstore_fixture.h"

namespace {

using qel::data::idata_depart_info;
using qel::data::idata_depart_member;
using qel::data::idata_enterprise_info;
using qel::data::idata_enterprise_member;

// Checks the enterprise directory, four tables in their own database, through one ienterprise_op.
// Batch inserts, replace_ent_info and the deletes of a whole enterprise take effect at once,
// whereas single-row updates, rewrites and deletes are queued and need drain_ent() before they can
// be read. Direct SQL through ent() prepares rows and triggers, and ent_rows() looks at the tables
// without the code under test. Refusing triggers stand in for database errors, so that failures in
// the middle of a batch or a transaction can be checked.
class Directory : public RecstoreTest {
protected:
    void SetUp() override {
        RecstoreTest::SetUp();
        // The tables have to exist before the operations object is used. If this fails, SetUp
        // returns early and op_ stays null, which TearDown allows for.
        ASSERT_TRUE(ent()->init_ent_db(0));
        op_ = make<qel::data::ienterprise_op>(L"ienterprise_op");
    }
    void TearDown() override {
        if (op_) op_->release();
        RecstoreTest::TearDown();
    }

    isqlite3_db* ent() { return handle(L"ient_db"); }
    std::string ent_rows(const char* sql, int32_t columns = 1) { return rows(ent(), sql, columns); }
    // Waits on the enterprise database's writer, a different one from the user database's, so
    // drain_user() is no substitute. A failure ends just this helper, not the test that called it.
    void drain_ent() { ASSERT_TRUE(store_->enterprise_writer().drain()); }

    // A trigger that refuses rows of `table` whose `column` is `value`.
    void refuse(const char* table, const char* column, const char* value) {
        // The table name is part of the trigger's name, so one test can refuse rows in several
        // tables. The arguments are pasted into the SQL as they stand and must not contain a
        // quote.
        const std::string sql = std::string("create trigger refuse_") + table + " before insert on " + table +
                                " when new." + column + " = '" + value +
                                "' begin select raise(abort, 'refused'); end;";
        ASSERT_GE(ent()->execDML(qel::kx::utility::utf8_to_wide(sql).c_str()), 0);
    }

    // The caller owns the record. The quote in the real name sends a character that needs care
    // through each write that uses this helper.
    idata_enterprise_member* member(int32_t ent_id, const wchar_t* user, int32_t identity = 3) {
        auto* record = make<idata_enterprise_member>(L"ienterprise_member");
        record->ent_id = ent_id;
        record->user_id->assign(user);
        record->real_name->assign(L"O'Neil");
        record->mobile->assign(L"555");
        record->identity = identity;
        return record;
    }

    // Version 7 and join time 99 are fixed here so that a test can recognise them after reading
    // the row back.
    idata_enterprise_info* enterprise(int32_t ent_id, const wchar_t* full_name) {
        auto* record = make<idata_enterprise_info>(L"ienterprise_info");
        record->ent_id = ent_id;
        record->full_name->assign(full_name);
        record->version = 7;
        record->joinTime = 99;
        return record;
    }

    idata_depart_info* depart(int32_t ent_id, const wchar_t* id, const wchar_t* parent, const wchar_t* name,
                              int32_t orders = 0) {
        auto* record = make<idata_depart_info>(L"idepart_info");
        record->ent_id = ent_id;
        record->depart_id->assign(id);
        record->parent_id->assign(parent);
        static_cast<idata_depart_info*>(record)->name->assign(name);
        record->orders = orders;
        return record;
    }

    // Appends the records in argument order. With no arguments the fold expands to nothing and the
    // list is simply empty, which one test relies on. The caller releases the list.
    template <class... Records>
    static qel::kx::ivec_dll* list_of(Records*... records) {
        auto* list = new qel::kx::ivec_dll_impl;
        (list->push_back(records), ...);
        return list;
    }

    qel::data::ienterprise_op* op_ = nullptr;
};

TEST_F(Directory, BatchInsertsSkipAFailingRowAndLogIt) {
    refuse("ent_member", "user_id", "bad");
    refuse("ent_info", "full_name", "bad");
    refuse("depart_info", "depart_id", "bad");
    refuse("depart_member", "user_id", "bad");
    auto dm = [&](const wchar_t* user) {
        auto* record = make<idata_depart_member>(L"idepart_member");
        record->ent_id = 1;
        record->depart_id->assign(L"10");
        record->user_id->assign(user);
        return record;
    };
    // One batch method with its input and the two log lines expected from it: one for the refused
    // row, one for the number of rows stored against the number given.
    struct batch {
        const char* table;
        std::function<bool(qel::kx::ivec_dll*)> insert;
        qel::kx::ivec_dll* records;
        const char* row_line;
        const char* count_line;
    };
    // The initialiser builds the four lists before the first insert runs; the loop then puts each
    // into a holder as it reaches it. The refused record is always the middle one, so the row
    // after it proves that the batch went on.
    const batch batches[] = {
        {"ent_member", [&](auto* l) { return op_->insert_ent_members(l); },
         list_of(member(1, L"a"), member(1, L"bad"), member(1, L"c")),
         "enterprise_op_impl::insert_ent_members failed. rows = -1.",
         "enterprise_op_impl::insert_ent_members(). rows=2, size=3"},
        {"ent_info", [&](auto* l) { return op_->insert_ents(l, false); },
         list_of(enterprise(1, L"a"), enterprise(2, L"bad"), enterprise(3, L"c")),
         "enterprise_op_impl::insert_ents ret=-1, sql=",
         "enterprise_op_impl::insert_ents nRowsChanged != lst->size(). nRowsChanged=2, size=3"},
        {"depart_info", [&](auto* l) { return op_->insert_departs(l); },
         list_of(depart(1, L"a", L"0", L"A"), depart(1, L"bad", L"0", L"B"), depart(1, L"c", L"0", L"C")),
         "enterprise_op_impl::insert_departs failed. rows=-1, sql=",
         "enterprise_op_impl::insert_departs nRowsChanged != lst->size(). changed=2, size=3"},
        {"depart_member", [&](auto* l) { return op_->insert_depart_members(l); },
         list_of(dm(L"a"), dm(L"bad"), dm(L"c")), "enterprise_op_impl::insert_depart_members ret=-1, sql=",
         "enterprise_op_impl::insert_depart_members nRowsChanged != lst->size(). changed=2, size=3"},
    };
    for (const batch& b : batches) {
        SCOPED_TRACE(b.table);
        qel::kx::iface_holder<qel::kx::ivec_dll> held(b.records);
        // True means the batch ran to its end, not that each row was stored: 2 of the 3 rows are
        // in the table.
        EXPECT_TRUE(b.insert(b.records));
        EXPECT_EQ(ent_rows((std::string("select count(*) from ") + b.table).c_str()), "2\n");
        // Each method logs under its own name, so lines left by the earlier batches do not disturb
        // the count of one.
        EXPECT_EQ(host_.log.count(qel::kx::utility::utf8_to_wide(b.row_line)), 1);
        EXPECT_EQ(host_.log.count(qel::kx::utility::utf8_to_wide(b.count_line)), 1);
    }
}

TEST_F(Directory, InsertEntsCommitsItsTransactionWhenThePreparationFails) {
    // The new table has a single column, so a statement with a value for each field of an
    // enterprise cannot be prepared. This fails before a row is tried, unlike a refusing trigger.
    ASSERT_GE(ent()->execDML(L"drop table ent_info; create table ent_info (ent_id INTEGER PRIMARY KEY);"), 0);
    qel::kx::iface_holder<qel::kx::ivec_dll> records(list_of(enterprise(1, L"a")));
    // The second argument asks the method to run its own transaction. A failed preparation is
    // answered with false, where a refused row is not.
    EXPECT_FALSE(op_->insert_ents(records.get(), true));
    EXPECT_EQ(host_.log.count(L"enterprise_op_impl::insert_ents failed. sql: replace into ent_info values("),
              1);
    // The transaction it began is closed: a commit now finds none.
    EXPECT_FALSE(ent()->CommitTransaction());
    // An empty list is refused here, although iclan_op's insert accepts one.
    qel::kx::iface_holder<qel::kx::ivec_dll> empty(list_of());
    EXPECT_FALSE(op_->insert_ents(empty.get(), true));
}

TEST_F(Directory, DeletingAnEnterpriseIsAllOrNothing) {
    // Puts the four tables back to one known state, so that each deletion below starts from 2
    // enterprises, 2 members, 1 department and 1 department member.
    auto fill = [&] {
        ASSERT_GE(
            ent()->execDML(L"delete from ent_info; delete from ent_member; delete from depart_info; "
                           L"delete from depart_member; insert into ent_info (ent_id) values (1), (2); "
                           L"insert into ent_member (ent_id, user_id) values (1, 'u'), (2, 'u'); "
                           L"insert into depart_info (ent_id, depart_id) values (1, '10'); "
                           L"insert into depart_member (ent_id, depart_id, user_id) values (1, '10', 'u');"),
            0);
    };
    fill();
    // With false the members stay: enterprise 1 loses its own row, its department and the
    // department's member, but both ent_member rows remain.
    ASSERT_TRUE(op_->delete_enterprise(1, false));
    EXPECT_EQ(ent_rows("select (select count(*) from ent_info), (select count(*) from ent_member), (select "
                       "count(*) from depart_info), (select count(*) from depart_member)",
                       4),
              "1|2|0|0\n");
    fill();
    // With true the member of enterprise 1 goes as well, leaving the one of enterprise 2.
    ASSERT_TRUE(op_->delete_enterprise(1, true));
    EXPECT_EQ(ent_rows("select count(*) from ent_member"), "1\n");

    fill();
    // One of the deletes now fails inside the database, and the others must be undone with it,
    // hence the untouched counts at the end. The trigger has to come after fill(), which itself
    // deletes from depart_member.
    ASSERT_GE(ent()->execDML(L"create trigger keep before delete on depart_member begin select raise(abort, "
                             L"'kept'); end;"),
              0);
    EXPECT_FALSE(op_->delete_enterprise(1, true));
    EXPECT_FALSE(op_->delete_members_and_departs());
    EXPECT_EQ(ent_rows("select (select count(*) from ent_info), (select count(*) from ent_member), (select "
                       "count(*) from depart_info), (select count(*) from depart_member)",
                       4),
              "2|2|1|1\n");
}

TEST_F(Directory, ReplaceEntInfoReportsAFailedStatement) {
    refuse("ent_info", "full_name", "bad");
    qel::kx::iface_holder<idata_enterprise_info> good(enterprise(5, L"it's"));
    qel::kx::iface_holder<idata_enterprise_info> bad(enterprise(6, L"bad"));
    // Written at once, so the row is read back below without a drain. Unlike the batch methods,
    // this one reports a refused row with false.
    EXPECT_TRUE(op_->replace_ent_info(good.get()));
    EXPECT_FALSE(op_->replace_ent_info(bad.get()));
    // Quoting for the statement must not change the caller's record.
    EXPECT_EQ(std::wstring(good->full_name->c_str()), L"it's");
    idata_enterprise_info* read = nullptr;
    ASSERT_TRUE(op_->get_ent_info_by_ent_id(5, &read));
    qel::kx::iface_holder<idata_enterprise_info> held(read);
    EXPECT_EQ(std::wstring(read->full_name->c_str()), L"it's");
    EXPECT_EQ(read->joinTime, 99);
    EXPECT_EQ(read->version, 7);

    good->short_name->assign(L"s'n");
    // This update is queued, so the new short name shows up only after the drain.
    ASSERT_TRUE(op_->update_ent_info_by_ent_id(good.get()));
    drain_ent();
    EXPECT_EQ(ent_rows("select short_name from ent_info where ent_id = 5"), "s'n\n");
}

TEST_F(Directory, EntVersionIsMinusOneWithoutARowAndZeroForNull) {
    ASSERT_GE(ent()->execDML(L"insert into ent_info (ent_id, version) values (1, NULL), (2, 12);"), 0);
    struct version_case {
        int32_t ent_id, version;
    };
    // Three cases: a row with a null version gives 0, a stored 12 comes back as 12, and an
    // enterprise without a row gives -1. The call answers true in all three, so a caller must look
    // at the value to learn that the row is missing.
    for (const version_case& c : {version_case{1, 0}, version_case{2, 12}, version_case{3, -1}}) {
        // 55 is none of the expected answers, so a call that left the variable alone would be
        // noticed.
        int32_t version = 55;
        ASSERT_TRUE(op_->get_ent_version(c.ent_id, &version));
        EXPECT_EQ(version, c.version) << c.ent_id;
    }
    qel::kx::iint2int_map* versions = nullptr;
    ASSERT_TRUE(op_->get_ent_versions(&versions));
    // The second argument is the value for a missing key, and -9 cannot be taken for a stored
    // version. The size of 2 shows that the row with a null version has an entry too.
    EXPECT_EQ(versions->lookup(2, -9), 12);
    EXPECT_EQ(versions->size(), 2);
    versions->release();
}

TEST_F(Directory, NamedAndPositionalReadsAgree) {
    // 70000 does not fit in 16 bits, so the two reads would disagree if one of them narrowed the
    // identity.
    qel::kx::iface_holder<qel::kx::ivec_dll> records(list_of(member(4, L"u1", 70000), member(4, L"u'2")));
    ASSERT_TRUE(op_->insert_ent_members(records.get()));
    qel::kx::ivec_dll* named = nullptr;
    ASSERT_TRUE(op_->get_ent_member_by_ent_id(4, &named));
    qel::kx::iface_holder<qel::kx::ivec_dll> held_named(named);
    qel::data::ienterprise_member_list* positional = nullptr;
    ASSERT_TRUE(op_->ReadEnterMembers(4, &positional));
    qel::kx::iface_holder<qel::data::ienterprise_member_list> held_positional(positional);
    // The loop below tests just one list for its end, so the sizes must be equal or the other
    // would be read past its last record.
    ASSERT_EQ(named->size(), 2);
    ASSERT_EQ(positional->size(), 2);
    named->move_first();
    positional->move_first();
    for (; !named->is_end(); named->move_next(), positional->move_next()) {
        // The general list hands out a base interface and needs the cast; the typed list does not.
        auto* a = static_cast<idata_enterprise_member*>(named->get());
        auto* b = positional->get();
        EXPECT_EQ(a->ent_id, b->ent_id);
        EXPECT_EQ(a->identity, b->identity);
        // Pointers to members let one comparison serve the four text fields of both records.
        for (auto text : {&idata_enterprise_member::user_id, &idata_enterprise_member::real_name,
                          &idata_enterprise_member::mobile, &idata_enterprise_member::extend}) {
            EXPECT_EQ(std::wstring((a->*text)->c_str()), std::wstring((b->*text)->c_str()));
        }
    }

    idata_enterprise_member* one = nullptr;
    ASSERT_TRUE(op_->get_ent_member_by_user_id_ent_id(4, L"u'2", &one));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(std::wstring(one->real_name->c_str()), L"O'Neil");
    one->release();
    // An empty user id is refused and not treated as a search without a match.
    EXPECT_FALSE(op_->get_ent_member_by_user_id_ent_id(4, L"", &one));
}

TEST_F(Directory, DepartMemberIdentityKeepsItsLow16Bits) {
    ASSERT_GE(ent()->execDML(L"insert into depart_member (ent_id, depart_id, user_id, identity) values "
                             L"(2, '10', 'u', 70000);"),
              0);
    qel::data::idepart_member_list* list = nullptr;
    ASSERT_TRUE(op_->read_depart_member(2, &list));
    qel::kx::iface_holder<qel::data::idepart_member_list> held(list);
    list->move_first();
    // The stored 70000 comes back as 70000 - 65536 = 4464, through this read and through the one
    // by department.
    EXPECT_EQ(list->get()->identity, 4464);
    EXPECT_EQ(list->get()->ent_id, 2);
    qel::kx::ivec_dll* by_depart = nullptr;
    ASSERT_TRUE(op_->get_depart_member_by_depart_id(L"10", &by_depart));
    qel::kx::iface_holder<qel::kx::ivec_dll> held_by_depart(by_depart);
    by_depart->move_first();
    EXPECT_EQ(static_cast<idata_depart_member*>(by_depart->get())->identity, 4464);
    // The read by department leaves ent_id at 0 although the row holds 2, so the enterprise cannot
    // be taken from these records.
    EXPECT_EQ(static_cast<idata_depart_member*>(by_depart->get())->ent_id, 0);
}

TEST_F(Directory, AUserOfTwoEnterprisesHasOneMapEntry) {
    // Three rows but two users. The map keyed by user alone has one entry for u, while the nested
    // map keeps u under both enterprises.
    ASSERT_GE(
        ent()->execDML(L"insert into ent_member (ent_id, user_id) values (1, 'u'), (2, 'u'), (2, 'v');"), 0);
    qel::kx::istr2dll_map* map = nullptr;
    ASSERT_TRUE(op_->get_ent_member_2(&map));
    EXPECT_EQ(map->size(), 2);
    map->release();
    std::unordered_map<int32_t, qel::data::ent_members_by_user> by_enterprise;
    ASSERT_TRUE(op_->get_ent_member(by_enterprise));
    EXPECT_EQ(by_enterprise[2].size(), 2u);
    // The maps hold plain pointers, so each record has to be released by hand.
    for (auto& [id, users] : by_enterprise) {
        for (auto& [user, record] : users) record->release();
    }
}

TEST_F(Directory, DepartmentReadsAndRewrites) {
    ASSERT_GE(
        ent()->execDML(L"insert into depart_info values (1, '10', '0', 'a', 's', 2), (1, '11', '0', 'b', "
                       L"'s', 1), (1, '12', '10', 'c', 's', 0);"),
        0);
    qel::data::depart_infos_by_parent by_parent;
    ASSERT_TRUE(op_->get_depart_info_by_ent_id_2(1, by_parent));
    // The second read adds to the container and does not clear it: 3 rows read twice make 6
    // entries, and the 2 departments under parent 0 make 4. Each entry is a record of its own to
    // release.
    ASSERT_TRUE(op_->get_depart_info_by_ent_id_2(1, by_parent));
    EXPECT_EQ(by_parent.size(), 6u);
    EXPECT_EQ(by_parent.count(L"0"), 4u);
    for (auto& [parent, record] : by_parent) record->release();

    qel::kx::ivec_dll* children = nullptr;
    ASSERT_TRUE(op_->get_depart_info_by_parent_id_ent_id(1, 0, &children));
    qel::kx::iface_holder<qel::kx::ivec_dll> held(children);
    children->move_first();
    // Children come by their order number, the last column: department 11 with 1 precedes 10 with
    // 2, although it was inserted later.
    EXPECT_EQ(std::wstring(static_cast<idata_depart_info*>(children->get())->depart_id->c_str()), L"11");

    qel::kx::iface_holder<idata_depart_info> rewritten(depart(1, L"10", L"0", L"it's new", 5));
    // Department 10 exists and is rewritten; 13 below does not and is added. Both go through the
    // same queued call.
    ASSERT_TRUE(op_->insert_depart_id(rewritten.get()));
    qel::kx::iface_holder<idata_depart_info> added(depart(1, L"13", L"12", L"d"));
    ASSERT_TRUE(op_->insert_depart_id(added.get()));
    drain_ent();
    EXPECT_EQ(
        ent_rows("select depart_id, name, orders from depart_info where depart_id in ('10', '13') order by "
                 "depart_id",
                 3),
        "10|it's new|5\n13|d|0\n");
    // An empty department id is refused before it can reach a delete.
    EXPECT_FALSE(op_->delete_depart_info_by_ent_id_depart_id(1, L""));
}

TEST_F(Directory, QueuedMemberWritesKeepQuotes) {
    qel::kx::iface_holder<idata_enterprise_member> record(member(3, L"o'u"));
    ASSERT_TRUE(op_->replace_ent_member(record.get()));
    record->mobile->assign(L"777");
    // Both writes are queued for the same row, and the update finds it only if the replace has run
    // first. The final 777 in place of 555 shows that the order was kept.
    ASSERT_TRUE(op_->update_ent_member_by_ent_id_user_id(record.get()));
    auto* place = make<idata_depart_member>(L"idepart_member");
    qel::kx::iface_holder<idata_depart_member> held(place);
    place->ent_id = 3;
    place->depart_id->assign(L"d'1");
    place->user_id->assign(L"o'u");
    place->position->assign(L"lead");
    ASSERT_TRUE(op_->insert_depart_member_id(place));
    // Queued twice on purpose: the second write must not leave a second row for the same user and
    // department.
    ASSERT_TRUE(op_->insert_depart_member_id(place));
    drain_ent();
    EXPECT_EQ(ent_rows("select user_id, real_name, mobile from ent_member", 3), "o'u|O'Neil|777\n");
    EXPECT_EQ(ent_rows("select depart_id, user_id, position from depart_member", 3), "d'1|o'u|lead\n");
    // The ids contain quotes, so these deletes match only if the quoting on the way in and on the
    // way out agree.
    ASSERT_TRUE(op_->delete_depart_member_by_ent_id_user_id(3, L"d'1", L"o'u"));
    ASSERT_TRUE(op_->delete_ent_member_by_ent_id_user_id(3, L"o'u"));
    drain_ent();
    EXPECT_EQ(ent_rows("select (select count(*) from ent_member), (select count(*) from depart_member)", 2),
              "0|0\n");
}

}  // namespace
