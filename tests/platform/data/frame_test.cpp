// The helpers of the data-access frame that need no database.
#include <gtest/gtest.h>

#include "interface/container_impl.h"
#include "interface/data_interface.h"

namespace {

// A table-operation object with nothing but the frame's operations.
class table_op : public qel::data::db_transaction_slots<qel::data::irecstore_base> {
public:
    using db_transaction_slots::db_transaction_slots;
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"table_op"; }
};

// With a null database behind the slots, each operation has to answer false and must not follow
// the pointer.
TEST(DataFrame, TransactionSlotsWithoutADatabaseAnswerFalse) {
    isqlite3_db* no_database = nullptr;
    table_op op(no_database);
    EXPECT_FALSE(op.BeginTransaction());
    EXPECT_FALSE(op.CommitTransaction());
    EXPECT_FALSE(op.RollbackTransaction());
}

struct page_case {
    // These three go into get_page_range; the two below are what must come out. The offset is the
    // number of rows before the page: for 45 rows at 20 a page, page 3 starts after 2 * 20 = 40
    // and has 45 - 40 = 5 rows left.
    int32_t total, size, page;
    int32_t rows, offset;
};

TEST(DataFrame, PageRangeGivesTheRowsOfEachPage) {
    // Two results are easy to break. When the total is less than one page the page number is
    // ignored, so page 9 of 7 rows still gives 7 rows from 0. A total of 0 gives the whole page
    // size of 20, not 0 rows.
    const page_case cases[] = {
        {45, 20, 1, 20, 0},  {45, 20, 2, 20, 20}, {45, 20, 3, 5, 40},  // a partial last page
        {7, 20, 1, 7, 0},    {7, 20, 2, 7, 0},    {7, 20, 9, 7, 0},    // less than one page
        {40, 20, 2, 20, 20}, {0, 20, 1, 20, 0},                        // whole pages
    };
    isqlite3_db* no_database = nullptr;
    table_op op(no_database);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.total << "/" << c.size << " page " << c.page);
        // No case expects -1, so an output left unwritten shows up as a mismatch.
        int32_t rows = -1, offset = -1;
        ASSERT_TRUE(op.get_page_range(c.total, c.size, c.page, &rows, &offset));
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(offset, c.offset);
    }
}

TEST(DataFrame, PageRangeRefusesSizesAndPagesBelowOneAndLeavesItsOutputs) {
    struct refused_case {
        int32_t total, size, page;
    };
    // The last case is refused for its size: the offset would be (2^20 - 1) * 2^20, about 2^40,
    // which an int32_t cannot hold.
    const refused_case refused[] = {
        {45, 0, 1}, {45, -20, 1}, {45, 20, 0}, {45, 20, -1}, {45, 1 << 20, 1 << 20}};
    for (const auto& c : refused) {
        SCOPED_TRACE(testing::Message() << c.total << "/" << c.size << " page " << c.page);
        // Values that no page calculation here would give, so a refused call that writes its
        // outputs is caught.
        int32_t rows = 123, offset = 456;
        EXPECT_FALSE(qel::data::page_window(c.total, c.size, c.page, &rows, &offset));
        EXPECT_EQ(rows, 123);
        EXPECT_EQ(offset, 456);
    }
    // The page itself is valid here; the null offset pointer alone makes the call fail.
    int32_t rows = 0;
    EXPECT_FALSE(qel::data::page_window(45, 20, 1, &rows, nullptr));
}

TEST(DataFrame, FormatWstringBuildsLongTextWhole) {
    // Long enough that formatting into a small fixed buffer would cut the text and lose its end.
    // The number below needs more than 32 bits, and the old content of the string must be
    // replaced, not appended to.
    const std::wstring value(3000, L'x');
    std::wstring out = L"old";
    EXPECT_EQ(
        qel::kx::format_wstring(out, L"insert into t values ('%ls', %lld)", value.c_str(), -5000000000LL),
        L"insert into t values ('" + value + L"', -5000000000)");
    // A failed conversion has to give an empty text, not the statement built by the call before.
    EXPECT_EQ(qel::kx::format_wstring(out, L"%hs", "\xff"), L"");  // not encodable
}

// A one-row result for the row reader.
class one_row : public isqlite3_table {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"one_row"; }
    int32_t row_count() override { return 1; }
    const char* field_value(const char* column, const char* fallback) override {
        const std::string name = column;
        if (name == "number") return "12abc";
        // The leading space must be skipped as atoi does, and the value does not fit in 32 bits,
        // so it has to be read with get_int64.
        if (name == "big") return " -5000000000";
        if (name == "text") return "\xe5\xbc\xa0\xe4\xb8\x89";
        if (name == "letters") return "abc";
        return fallback;  // missing or NULL
    }
    const char* fieldText(int32_t, const char* fallback) override { return fallback; }
    const wchar_t* fieldWText(int32_t, const wchar_t* fallback) override { return fallback; }
    bool set_row(int32_t row) override { return row == 0; }
};

TEST(DataFrame, RowReaderReadsNumbersLikeAtoiAndTextAsWide) {
    one_row table;
    const qel::data::db_row row(&table);
    // Reading stops at the first character that is no digit, so "12abc" gives 12 and "abc", with
    // no digits at all, gives 0.
    EXPECT_EQ(row.get_int(L"number"), 12);
    EXPECT_EQ(row.get_int64(L"big"), -5000000000LL);
    EXPECT_EQ(row.get_int(L"letters"), 0);
    EXPECT_EQ(row.get_int(L"missing"), 0);
    EXPECT_EQ(row.get_int64(L"missing"), 0);
    EXPECT_EQ(row.get_string(L"text"), L"张三");
    EXPECT_EQ(row.get_string(L"missing"), L"");
    EXPECT_EQ(row.get_string(L"missing", L"fallback"), L"fallback");

    // A reader over no table answers as if the column were missing: 0 for numbers and the caller's
    // fallback for text.
    const qel::data::db_row nothing(nullptr);
    EXPECT_EQ(nothing.get_int(L"number"), 0);
    EXPECT_EQ(nothing.get_string(L"text", L"d"), L"d");
}

TEST(DataFrame, QueuedWriteReleasesItsList) {
    auto* list = new qel::kx::ivec_str_impl;
    list->add_ref();  // one for the item, one kept to watch
    {
        qel::data::thrd_data_t item(L"delete from reply_auto");
        item.type = 1;
        // The plain pointer hands one of the two references to the item, whose destructor has to
        // release it.
        item.list = list;
        EXPECT_EQ(item.text, L"delete from reply_auto");
        EXPECT_EQ(item.flag, 0);
    }
    // The references go from 2 to 1 when the item ends and to 0 here. An item that kept its
    // reference would make this 1.
    EXPECT_EQ(list->dec_ref(), 0);
    delete list;
}

}  // namespace
