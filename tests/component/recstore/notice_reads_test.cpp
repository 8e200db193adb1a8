// The reads a list runs once per row it shows (a notice type's count, a business object's newest
// notice, a received file's status) find their rows through an index, and an object's newest
// notices cost a page the rows of the page, not of the table. The statements are the store's own
// (caught on their way to the data component); their plans come from the real databases, their
// row counts from the same statements over a copy of the user database's schema.
#include <functional>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "framework/text.h"
#include "interface/notice_interface.h"
#include "recstore/databases.h"
#include "recstore_fixture.h"

namespace {

using qel::kx::utility::wide_to_utf8;

// A data-component handle that passes every call on and keeps the text of each statement.
class recording_db : public isqlite3_db {
public:
    explicit recording_db(isqlite3_db* real) : real_(real) {}

    std::vector<std::string> statements;

    void release() override {}
    bool query_interface(void** out, const wchar_t* name) override {
        return real_->query_interface(out, name);
    }
    const wchar_t* name() override { return real_->name(); }
    bool BeginTransaction() override { return real_->BeginTransaction(); }
    bool CommitTransaction() override { return real_->CommitTransaction(); }
    bool RollbackTransaction() override { return real_->RollbackTransaction(); }
    bool create_user_db(const wchar_t* user_id, int32_t reserved) override {
        return real_->create_user_db(user_id, reserved);
    }
    bool done() override { return real_->done(); }
    bool init_cef_db() override { return real_->init_cef_db(); }
    bool init_ent_db(int32_t reserved) override { return real_->init_ent_db(reserved); }
    bool init_biz_db(int32_t reserved) override { return real_->init_biz_db(reserved); }
    bool is_open() override { return real_->is_open(); }
    int32_t exec_sql_a(const char* sql) override { return keep(sql), real_->exec_sql_a(sql); }
    int32_t execDML(const wchar_t* sql) override { return keep(sql), real_->execDML(sql); }
    bool compileStatement(const char* sql, isqlite3_stmt** out) override {
        return keep(sql), real_->compileStatement(sql, out);
    }
    int64_t execScalar(const wchar_t* sql) override { return keep(sql), real_->execScalar(sql); }
    bool getTable_a(const char* sql, isqlite3_table** out) override {
        return keep(sql), real_->getTable_a(sql, out);
    }
    bool getTable(const wchar_t* sql, isqlite3_table** out) override {
        return keep(sql), real_->getTable(sql, out);
    }

private:
    void keep(const char* sql) { statements.emplace_back(sql ? sql : ""); }
    void keep(const wchar_t* sql) { statements.push_back(wide_to_utf8(sql ? sql : L"")); }

    isqlite3_db* const real_;
};

// The statement texts a call sends to `slot`'s handle, the handle put back after it.
std::vector<std::string> statements_of(isqlite3_db*& slot, const std::function<void()>& call) {
    isqlite3_db* const real = slot;
    recording_db recorder(real);
    slot = &recorder;
    call();
    slot = real;
    return recorder.statements;
}

// The plan's steps that read a whole table: "SCAN t" without an index (a scan of an index
// reads it in order and is not one).
std::vector<std::string> full_scans(isqlite3_db* db, const std::string& sql) {
    isqlite3_table* plan = nullptr;
    std::vector<std::string> scans;
    if (!db->getTable_a(("EXPLAIN QUERY PLAN " + sql).c_str(), &plan) || !plan) {
        scans.push_back("<no plan>");
        return scans;
    }
    qel::kx::iface_holder<isqlite3_table> held(plan);
    for (int32_t row = 0; plan->set_row(row); ++row) {
        const std::string detail = plan->fieldText(3, "");
        if (detail.starts_with("SCAN ") && detail.find(" USING ") == std::string::npos &&
            detail.find("VIRTUAL TABLE") == std::string::npos)
            scans.push_back(detail);
    }
    return scans;
}

class PerRowReads : public RecstoreTest {
protected:
    void SetUp() override {
        RecstoreTest::SetUp();
        ASSERT_TRUE(handle(L"ibiz_db")->init_biz_db(0));
    }

    // Every statement `call` sends on `slot` finds its rows through an index.
    void expect_indexed(const char* read, isqlite3_db*& slot, const std::function<void()>& call) {
        isqlite3_db* const db = slot;
        const std::vector<std::string> sent = statements_of(slot, call);
        EXPECT_FALSE(sent.empty()) << read << " sent nothing";
        for (const std::string& sql : sent) {
            for (const std::string& scan : full_scans(db, sql))
                ADD_FAILURE() << read << ": " << scan << " in " << sql;
        }
    }
};

TEST_F(PerRowReads, FindTheirRowsThroughAnIndex) {
    auto& dbs = recstore::databases();
    qel::kx::iface_holder<qel::data::ibusi_notice_center> centre(
        make<qel::data::ibusi_notice_center>(L"ibusi_notice_center"));
    qel::kx::iface_holder<qel::data::irecv_file_record_op> files(
        make<qel::data::irecv_file_record_op>(L"irecv_file_record_op"));
    qel::kx::iface_holder<qel::data::INoticeOp> notices(make<qel::data::INoticeOp>(L"INoticeOp"));
    isqlite3_table* table = nullptr;
    const auto drop = [&table] {
        if (table) table->release();
        table = nullptr;
    };
    // A notice type's rows and unread count, an object's unread count and newest notices, a
    // notice's items, a file's status: once per type, object, notice or file the lists show; on
    // the user database (the notice centre, the received files) or the business one (the notice
    // store's types).
    const struct {
        const char* read;
        isqlite3_db*& slot;
        std::function<void()> call;
    } reads[] = {
        {"get_by_msg_type", dbs.user, [&] { centre->get_by_msg_type(L"T", 20, &table), drop(); }},
        {"get_by_msg_type_send_time_order_send_time", dbs.user,
         [&] { centre->get_by_msg_type_send_time_order_send_time(L"T", 100, 20, &table), drop(); }},
        {"get_by_msg_type_order_send_time", dbs.user,
         [&] { centre->get_by_msg_type_order_send_time(L"T", 20, &table), drop(); }},
        {"get_by_busi_id_send_time", dbs.user,
         [&] { centre->get_by_busi_id_send_time(L"T", 100, 20, &table), drop(); }},
        {"count_by_msg_type_is_read", dbs.user, [&] { centre->count_by_msg_type_is_read(L"T"); }},
        {"count_by_msg_type_pub_flag", dbs.user, [&] { centre->count_by_msg_type_pub_flag(L"T"); }},
        {"count_by_msg_type_busi_id", dbs.user, [&] { centre->count_by_msg_type_busi_id(L"T", L"X"); }},
        {"get_busi_notice_center_child_by_notify_id", dbs.user,
         [&] { centre->get_busi_notice_center_child_by_notify_id(L"n", &table), drop(); }},
        {"read_status", dbs.user, [&] { files->read_status(L"f"); }},
        {"get_by_fileid", dbs.user,
         [&] {
             qel::data::irecv_file_info* file = nullptr;
             // The store hands out a record found or not; the caller lets it go either way.
             files->get_by_fileid(L"f", &file);
             if (file) file->release();
         }},
        {"GetBizTypeCount", dbs.business, [&] { notices->GetBizTypeCount(L"T"); }},
        {"GetEventTypeCount", dbs.business, [&] { notices->GetEventTypeCount(L"T"); }},
        {"ReadBizNotices (a page)", dbs.business,
         [&] {
             qel::kx::ivec_dll* page = nullptr;
             if (notices->ReadBizNotices(L"T", 100, 20, &page) && page) page->release();
         }},
        {"ReadBizNotices", dbs.business,
         [&] {
             qel::kx::ivec_dll* list = nullptr;
             if (notices->ReadBizNotices(L"T", &list) && list) list->release();
         }},
        {"ReadEventNotices", dbs.business,
         [&] {
             qel::kx::ivec_dll* list = nullptr;
             if (notices->ReadEventNotices(L"T", &list) && list) list->release();
         }},
    };
    for (const auto& read : reads) expect_indexed(read.read, read.slot, read.call);
}

// A plain SQLite database in memory with the user database's tables and indexes.
class schema_copy {
public:
    explicit schema_copy(const std::string& schema) {
        EXPECT_EQ(sqlite3_open(":memory:", &db_), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db_, schema.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
    }
    ~schema_copy() { sqlite3_close(db_); }
    schema_copy(const schema_copy&) = delete;
    schema_copy& operator=(const schema_copy&) = delete;

    void run(const std::string& sql) {
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
    }

    struct work {
        int rows = 0;        // handed back
        int vm_steps = 0;    // the statement's virtual-machine steps: every row visited
        int full_scans = 0;  // steps of whole-table scans
    };
    work of(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        work done;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
        while (sqlite3_step(statement) == SQLITE_ROW) ++done.rows;
        done.vm_steps = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_VM_STEP, 0);
        done.full_scans = sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
        sqlite3_finalize(statement);
        return done;
    }

private:
    sqlite3* db_ = nullptr;
};

class NewestPerObject : public RecstoreTest {
protected:
    void SetUp() override {
        RecstoreTest::SetUp();
        centre_.reset(make<qel::data::ibusi_notice_center>(L"ibusi_notice_center"));
        schema_ = user_rows(
            "select group_concat(sql, ';' || char(10)) from sqlite_master where sql is not null and "
            "tbl_name = 'busi_notice_center'");
        ASSERT_NE(schema_.find("busi_notice_center"), std::string::npos);
    }

    // The statement the store sends for a type's newest notices per object, at most `limit`.
    std::string newest_read(int32_t limit) {
        isqlite3_table* table = nullptr;
        const std::vector<std::string> sent = statements_of(recstore::databases().user, [&] {
            if (centre_->get_by_msg_type_order_send_time(L"T", limit, &table) && table) table->release();
        });
        EXPECT_EQ(sent.size(), 1u);
        return sent.empty() ? std::string() : sent.front();
    }

    // `objects` business objects of type T with three notices each, and as many notices of
    // another type, over a copy of the schema; the work of `sql` there.
    schema_copy::work work_at(int objects, const std::string& sql) {
        schema_copy copy(schema_);
        copy.run("with recursive n(i) as (select 0 union all select i + 1 from n where i < " +
                 std::to_string(objects * 3 - 1) +
                 ") insert into busi_notice_center (notify_id, msg_type, busi_id, send_time, is_read) "
                 "select 't' || i, 'T', 'object' || (i % " +
                 std::to_string(objects) +
                 "), 1000 + i, 0 from n "
                 "union all select 'u' || i, 'U', 'object' || i, 1000 + i, 0 from n");
        return copy.of(sql);
    }

    qel::kx::iface_holder<qel::data::ibusi_notice_center> centre_;
    std::string schema_;
};

TEST_F(NewestPerObject, APageVisitsTheRowsOfThePageWhateverTheTablesSize) {
    const std::string page = newest_read(20);
    const schema_copy::work small = work_at(100, page), large = work_at(5000, page);
    EXPECT_EQ(small.rows, 20);
    EXPECT_EQ(large.rows, 20);
    // A page of 20 objects, each its newest notice and one look-up in the object's notices.
    EXPECT_LE(large.vm_steps, small.vm_steps * 2) << page;
    EXPECT_EQ(large.full_scans, 0) << page;
}

TEST_F(NewestPerObject, TheWholeListVisitsEachRowOnce) {
    const std::string all = newest_read(0);
    const schema_copy::work small = work_at(100, all), large = work_at(5000, all);
    EXPECT_EQ(small.rows, 100);
    EXPECT_EQ(large.rows, 5000);
    // Steps a stored row of the type: the same at 300 and at 15,000 rows.
    EXPECT_LE(large.vm_steps / 15000.0, small.vm_steps / 300.0 * 1.5) << all;
    EXPECT_EQ(large.full_scans, 0) << all;
}

}  // namespace
