// Push message log: ids drawn by the write thread, paging over ascending ids, searches.
#include "framework/text.h"
#include "recstore_fixture.h"

namespace {

class PushLog : public RecstoreTest {
protected:
    void SetUp() override {
        RecstoreTest::SetUp();
        void* out = nullptr;
        ASSERT_TRUE(store_->query_interface_by_iid(&out, 4197));
        op_ = static_cast<qel::data::ipush_msg_op*>(out);
    }
    void TearDown() override {
        if (op_) op_->release();
        RecstoreTest::TearDown();
    }

    qel::data::ipush_msg_info* new_record() {
        void* out = nullptr;
        EXPECT_TRUE(store_->query_interface_by_iid(&out, 4196));
        return static_cast<qel::data::ipush_msg_info*>(out);
    }

    bool insert(int64_t datetime, const wchar_t* content = L"news") {
        qel::kx::iface_holder<qel::data::ipush_msg_info> record(new_record());
        record->id = 7;  // ignored: the store numbers its rows
        record->title->assign(L"t");
        record->content->assign(content);
        record->datetime = datetime;
        return op_->insert(record.get());
    }

    // Rows 100 .. 100 + count - 1, datetime 1000 + id.
    void fill(int32_t count) {
        for (int32_t i = 0; i < count; ++i) ASSERT_TRUE(insert(1100 + i));
        drain_user();
    }

    // The ids of a result table, comma-separated.
    static std::string ids(isqlite3_table* table) {
        qel::kx::iface_holder<isqlite3_table> held(table);
        const qel::data::db_row row(table);
        std::string text;
        for (int32_t i = 0; table && table->set_row(i); ++i)
            text += (i ? "," : "") + std::to_string(row.get_int(L"id"));
        return text;
    }

    std::string page(int32_t size, int32_t number) {
        isqlite3_table* table = nullptr;
        return op_->get_page(size, number, &table) ? ids(table) : "<false>";
    }

    qel::data::ipush_msg_op* op_ = nullptr;
};

TEST_F(PushLog, InsertsQueuedInOneWritePeriodGetConsecutiveIdsFrom100) {
    fill(5);
    EXPECT_EQ(user_rows("select id from push_msg_log order by id"), "100\n101\n102\n103\n104\n");
    ASSERT_TRUE(insert(5000));
    drain_user();
    EXPECT_EQ(op_->count(), 6);
    EXPECT_EQ(user_rows("select max(id), datetime from push_msg_log", 2), "105|5000\n");
}

TEST_F(PushLog, KeepLatestLeavesTheNewestIds) {
    fill(31);  // 100 .. 130
    ASSERT_TRUE(op_->keep_latest(10));
    drain_user();
    EXPECT_EQ(user_rows("select min(id), max(id), count(*) from push_msg_log", 3), "121|130|10\n");
}

TEST_F(PushLog, PagesAscendingWithTheRemainderOnTheLastPage) {
    fill(25);
    EXPECT_EQ(page(10, 1), "100,101,102,103,104,105,106,107,108,109");
    EXPECT_EQ(page(10, 3), "120,121,122,123,124");
    struct refused {
        int32_t size, number;
    };
    for (const refused& c : {refused{0, 1}, refused{-3, 1}, refused{10, 0}}) {
        isqlite3_table* table = nullptr;
        EXPECT_FALSE(op_->get_page(c.size, c.number, &table)) << c.size << " " << c.number;
        EXPECT_FALSE(op_->search_by_content_page(L"news", c.size, c.number, &table));
        EXPECT_EQ(table, nullptr);
    }
}

TEST_F(PushLog, LocatesTheMessageByIdAndByTime) {
    fill(30);
    struct locate_case {
        int32_t id, size, page, position;
    };
    for (const locate_case& c :
         {locate_case{124, 10, 3, 5}, locate_case{100, 10, 1, 1}, locate_case{129, 7, 5, 2}}) {
        int32_t found_page = -1, position = -1;
        isqlite3_table* table = nullptr;
        ASSERT_TRUE(op_->locate_page_by_id(c.id, c.size, &found_page, &position, &table)) << c.id;
        EXPECT_EQ(found_page, c.page);
        EXPECT_EQ(position, c.position);
        ids(table);
    }
    int32_t found_page = -1, position = -1;
    isqlite3_table* table = nullptr;
    EXPECT_FALSE(op_->locate_page_by_id(124, 0, &found_page, &position, &table));
    EXPECT_FALSE(op_->locate_page_by_datetime(1110, 1111, 10, &found_page, &position, &table));
    EXPECT_EQ(found_page, -1);
    EXPECT_EQ(position, -1);
    ASSERT_TRUE(op_->locate_page_by_datetime(1124, 1126, 10, &found_page, &position, &table));
    EXPECT_EQ(found_page, 3);
    EXPECT_EQ(position, 5);
    ids(table);
}

TEST_F(PushLog, SearchFindsQuotesAndCountsSkipReadRows) {
    ASSERT_TRUE(insert(10, L"it's here"));
    ASSERT_TRUE(insert(20, L"plain"));
    ASSERT_TRUE(insert(30, L"who's there"));
    drain_user();
    EXPECT_EQ(op_->count_search_by_content(L"'s"), 2);
    EXPECT_EQ(op_->count_search_by_datetime_content(15, L"'s"), 1);
    isqlite3_table* table = nullptr;
    ASSERT_TRUE(op_->search_by_content_page(L"'s", 10, 1, &table));
    EXPECT_EQ(ids(table), "100,102");

    ASSERT_TRUE(op_->update_is_read_by_id(101, 1));
    drain_user();
    EXPECT_EQ(op_->count_by_is_read(), 2);
    EXPECT_EQ(op_->count_by_datetime(15), 2);
}

TEST_F(PushLog, ReadsAndUpdatesOneMessage) {
    ASSERT_TRUE(insert(10, L"old"));
    drain_user();
    qel::data::ipush_msg_info* record = nullptr;
    ASSERT_TRUE(op_->get_info(100, &record));
    qel::kx::iface_holder<qel::data::ipush_msg_info> held(record);
    EXPECT_EQ(record->id, 100);
    EXPECT_EQ(std::wstring(record->content->c_str()), L"old");
    record->content->assign(L"n'ew");
    record->is_read = 1;
    ASSERT_TRUE(op_->update(record));
    drain_user();
    qel::kx::iface_holder<qel::data::ipush_msg_info> copy(new_record());
    ASSERT_TRUE(op_->get_by_id(100, copy.get()));
    EXPECT_EQ(std::wstring(copy->content->c_str()), L"n'ew");
    EXPECT_EQ(copy->is_read, 1);

    qel::data::ipush_msg_info* missing = nullptr;
    EXPECT_FALSE(op_->get_info(555, &missing));
    ASSERT_NE(missing, nullptr);
    missing->release();
}

}  // namespace
