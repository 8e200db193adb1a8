// The eight notice records and the family every table shares (create, insert one, insert many,
// read one, read all), run over every table with the real business database.
#include "interface/container_impl.h"
#include "notice_fixture.h"
#include "notice_record_cases.h"

namespace {

using namespace notice_cases;
using qel::kx::iface_holder;

// Selectors for the pick argument of dump and dump_initial. They are generic lambdas because
// field<R> is a different type for each record.
constexpr auto all = [](const auto&) { return true; };
constexpr auto stored = [](const auto& f) { return f.stored; };
constexpr auto not_stored = [](const auto& f) { return !f.stored; };
constexpr auto copied = [](const auto& f) { return f.copied; };
constexpr auto not_copied = [](const auto& f) { return !f.copied; };

// Case is a descriptor from notice_cases. The base class does not depend on it, but the test
// bodies gtest generates derive from this template, so they reach inherited members through
// this->.
template <class Case>
class NoticeRecords : public NoticeStoreTest {};

using RecordCases = ::testing::Types<type_latest, biz_group, biz_type, event_template, biz_template,
                                     event_notice, mini_event_notice, biz_notice>;
// Includes mini_event_notice, since these tests need only create and fields.
TYPED_TEST_SUITE(NoticeRecords, RecordCases);

// The target starts out fresh, so after the copy a member holds either the source's value or its
// default, and the copied flag says which is expected.
TYPED_TEST(NoticeRecords, ANewRecordHasItsDefaultsAndCopiesTheMembersItsCopyNames) {
    using record = typename TypeParam::record;
    const auto fields = TypeParam::fields();
    iface_holder<record> fresh(TypeParam::create(*this->op_));
    EXPECT_EQ(dump(*fresh.get(), fields, all), dump_initial(fields, all));
    EXPECT_STREQ(fresh->type_name(), fresh->name());

    iface_holder<record> source(TypeParam::create(*this->op_));
    fill(*source.get(), fields, 1);
    iface_holder<record> target(TypeParam::create(*this->op_));
    ASSERT_TRUE(target->copy_from(source.get()));
    EXPECT_EQ(dump(*target.get(), fields, copied), dump(*source.get(), fields, copied));
    EXPECT_EQ(dump(*target.get(), fields, not_copied), dump_initial(fields, not_copied));

    // The clone is a second object with its own reference, released by held_clone.
    record* clone = nullptr;
    ASSERT_TRUE(source->clone(&clone));
    iface_holder<record> held_clone(clone);
    EXPECT_NE(clone, source.get());
    EXPECT_EQ(dump(*clone, fields, copied), dump(*source.get(), fields, copied));

    // By now the target holds copied values, so a null source that reset it before answering false
    // would change the dump.
    const std::string before = dump(*target.get(), fields, all);
    EXPECT_FALSE(target->copy_from(nullptr));
    EXPECT_EQ(dump(*target.get(), fields, all), before);
}

// Adds what the table tests share: filled records, a list as text, and the member list of the
// descriptor.
template <class Case>
class NoticeTables : public NoticeStoreTest {
protected:
    using record = typename Case::record;

    // The caller owns the result and either holds it or puts it in a list.
    record* filled(int seed) {
        record* made = Case::create(*this->op_);
        fill(*made, fields_, seed);
        return made;
    }

    // The stored members of each record of the list, in list order.
    std::string dump_list(qel::kx::ivec_dll* list) {
        std::string text;
        // Walks with the list's own cursor and leaves it at the end. A null element prints as
        // "null--", so its position still counts in a comparison.
        for (list->move_first(); !list->is_end(); list->move_next()) {
            auto* element = static_cast<record*>(list->get());
            text += (element ? dump(*element, fields_, stored) : "null") + "--\n";
        }
        return text;
    }

    const std::vector<field<record>> fields_ = Case::fields();
};

using TableCases = ::testing::Types<type_latest, biz_group, biz_type, event_template, biz_template,
                                    event_notice, biz_notice>;
TYPED_TEST_SUITE(NoticeTables, TableCases);

// Unstored members were filled with other values before the insert, so finding their defaults
// after the read shows that the row did not carry them.
TYPED_TEST(NoticeTables, WhatIsInsertedReadsBackMemberByMemberAndTheCallersRecordStays) {
    using record = typename TypeParam::record;
    auto& fields = this->fields_;
    iface_holder<record> first(this->filled(1));
    const std::string as_given = dump(*first.get(), fields, all);
    ASSERT_TRUE(TypeParam::insert(*this->op_, first.get()));
    // An insert only queues its statement for the business write thread; without the drain the
    // read below could come before the row exists.
    this->drain_business();
    EXPECT_EQ(dump(*first.get(), fields, all), as_given);

    record* read = nullptr;
    // The key is the filled text with its quotes and line break, so the look-up has to handle
    // those as well as the insert does.
    ASSERT_TRUE(TypeParam::read_one(*this->op_, TypeParam::key(*first.get())->c_str(), &read));
    iface_holder<record> held(read);
    EXPECT_EQ(dump(*read, fields, stored), dump(*first.get(), fields, stored));
    EXPECT_EQ(dump(*read, fields, not_stored), dump_initial(fields, not_stored));

    record* absent = nullptr;
    EXPECT_FALSE(TypeParam::read_one(*this->op_, L"no such key", &absent));
    EXPECT_EQ(absent, nullptr);

    qel::kx::ivec_dll* list = nullptr;
    ASSERT_TRUE(TypeParam::read_all(*this->op_, &list));
    iface_holder<qel::kx::ivec_dll> held_list(list);
    EXPECT_EQ(this->dump_list(list), dump(*first.get(), fields, stored) + "--\n");
}

TYPED_TEST(NoticeTables, ABatchSkipsNullElementsAndRunsInOneItemAnEmptyOneStoresNothing) {
    auto* list = new qel::kx::ivec_dll_impl;
    iface_holder<qel::kx::ivec_dll> held(list);
    list->push_back(this->filled(2));
    list->push_back(nullptr);
    list->push_back(this->filled(3));
    const std::string given = this->dump_list(list);
    ASSERT_TRUE(TypeParam::insert_many(*this->op_, list));
    this->drain_business();
    EXPECT_EQ(this->dump_list(list), given);
    // One batch of two statements: the null is neither counted nor an end to the list. Separate
    // items for the two records would log "1;1;".
    EXPECT_EQ(this->business_batches(), L"2;");

    qel::kx::ivec_dll* read = nullptr;
    ASSERT_TRUE(TypeParam::read_all(*this->op_, &read));
    iface_holder<qel::kx::ivec_dll> held_read(read);
    EXPECT_EQ(read->size(), 2);

    iface_holder<qel::kx::ivec_dll> empty(new qel::kx::ivec_dll_impl);
    ASSERT_TRUE(TypeParam::insert_many(*this->op_, empty.get()));
    this->drain_business();
    // The empty list is still accepted and runs as a batch of 0 statements, which adds "0;" to the
    // log but no row.
    EXPECT_EQ(this->business_batches(), L"2;0;");
    const std::string count_sql = std::string("select count(*) from ") + TypeParam::table;
    EXPECT_EQ(this->business_rows(count_sql.c_str()), "2\n");
}

TYPED_TEST(NoticeTables, ANullNumberReadsZeroAndANullTextEmpty) {
    using record = typename TypeParam::record;
    const std::string insert =
        std::string("insert into ") + TypeParam::table + " (" + TypeParam::key_column + ") values ('k')";
    // Written straight through the database handle rather than the write thread, so no drain is
    // needed before the read.
    ASSERT_GE(this->handle(L"ibiz_db")->exec_sql_a(insert.c_str()), 1);
    record* read = nullptr;
    ASSERT_TRUE(TypeParam::read_one(*this->op_, L"k", &read));
    iface_holder<record> held(read);
    std::string expected;
    for (const auto& f : this->fields_) {
        if (!f.stored) continue;
        // The key is the one member given a value. Numbers are expected as 0 even where a created
        // record starts at 99 or -1, because the null column replaces that default.
        const bool is_key = std::string(f.name) == TypeParam::key_column;
        expected += std::string(f.name) + "=" +
                    (is_key                                               ? "k"
                     : std::holds_alternative<istr * record::*>(f.member) ? ""
                                                                          : "0") +
                    "\n";
    }
    EXPECT_EQ(dump(*read, this->fields_, stored), expected);
}

TYPED_TEST(NoticeTables, WithoutTheBusinessDatabaseEveryOperationAnswersFalseAndQueuesNothing) {
    using record = typename TypeParam::record;
    this->op_->release();
    // Cleared so that TearDown does not release the old object again if a step before the new make
    // fails.
    this->op_ = nullptr;
    this->stop_store();
    // Leaves out ibiz_db, so the store started next comes up without a business database. The list
    // has to be set between stop and start.
    this->host_.data_handles = {L"isqlite3_db", L"isys_cfg"};
    this->start_store();
    this->op_ = this->template make<qel::data::INoticeOp>(L"INoticeOp");
    iface_holder<record> one(this->filled(4));
    EXPECT_FALSE(TypeParam::insert(*this->op_, one.get()));
    iface_holder<qel::kx::ivec_dll> empty(new qel::kx::ivec_dll_impl);
    // The same empty list is accepted when the database is there, so false here comes from the
    // missing database and not from the list.
    EXPECT_FALSE(TypeParam::insert_many(*this->op_, empty.get()));
    record* read = nullptr;
    EXPECT_FALSE(TypeParam::read_one(*this->op_, L"k", &read));
    qel::kx::ivec_dll* list = nullptr;
    EXPECT_FALSE(TypeParam::read_all(*this->op_, &list));
    EXPECT_EQ(read, nullptr);
    EXPECT_EQ(list, nullptr);
    EXPECT_FALSE(this->op_->BeginTransaction());
    // Drained first so that a wrongly queued item would have run and logged its count before the
    // check for none.
    this->drain_business();
    EXPECT_EQ(this->business_batches(), L"");
}

}  // namespace
