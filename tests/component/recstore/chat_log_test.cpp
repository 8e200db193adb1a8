// The chat log: queued writes read back after the user write thread's batch, conversation pages
// over visible rows, locating, and keyword searches.
#include <sqlite3.h>

#include "framework/text.h"
#include "interface/chat_log_interface.h"
#include "interface/container_impl.h"
#include "recstore_fixture.h"

namespace {

using qel::data::ichat_log_info;
using qel::kx::iface_holder;

// Tests build records from the small message struct, queue them through op_, and compare the ids
// that come back. Unlike reads, the writes take effect only once drain_user() has run, and no
// helper here calls it except the one inside the memory test. msgids() and list_size() release the
// result they are given, so each result can be passed to them just once.
class ChatLog : public RecstoreTest {
protected:
    void SetUp() override {
        RecstoreTest::SetUp();
        op_ = make<qel::data::ichat_log_op>(L"ichat_log_op");
    }
    void TearDown() override {
        if (op_) op_->release();
        RecstoreTest::TearDown();
    }

    struct message {
        std::wstring msgid;
        int64_t time = 0;
        std::wstring content;
        // Status 1 makes a row visible to the page reads; tests pass 0 for a hidden one.
        int32_t status = 1;
        int32_t msg_type = 1;
        std::wstring session = L"s1";
    };

    // A new record (one reference for the caller).
    ichat_log_info* record_of(const message& m) {
        ichat_log_info* record = make<ichat_log_info>(L"ichat_log_info");
        record->msgid->assign(m.msgid.c_str());
        record->session_id->assign(m.session.c_str());
        record->content->assign(m.content.c_str());
        // The body goes into both text fields, so a test can check that each survives the round
        // trip.
        record->message->assign(m.content.c_str());
        record->msg_datetime = m.time;
        record->status = m.status;
        record->msg_type = m.msg_type;
        return record;
    }

    // Only queues the record; the caller drains once after its last store.
    void store(const message& m) {
        iface_holder<ichat_log_info> record(record_of(m));
        ASSERT_TRUE(op_->insert_2(record.get()));
    }

    // `count` visible messages m1.. at times 1000, 1010, ... in conversation (0, "s1").
    void store_conversation(int count, int32_t msg_type = 1) {
        // m1 is sent at 1010 and m21 at 1210. The steps of 10 let a test choose a time window that
        // holds exactly one message, or none.
        for (int i = 1; i <= count; ++i)
            store({L"m" + std::to_wstring(i), 1000 + 10 * i, L"text", 1, msg_type});
    }

    // The msgids of a table, space-separated.
    static std::string msgids(isqlite3_table* table) {
        iface_holder<isqlite3_table> held(table);
        const qel::data::db_row row(table);
        std::string text;
        // A null table gives the same empty text as a table without rows, so a test that must tell
        // them apart has to check the call's result.
        for (int32_t i = 0; table && table->set_row(i); ++i)
            text += (text.empty() ? "" : " ") + qel::kx::utility::wide_to_utf8(row.get_string(L"msgid"));
        return text;
    }
    static int list_size(qel::kx::ivec_dll* list) {
        iface_holder<qel::kx::ivec_dll> held(list);
        // -1 for null keeps a missing list apart from an empty one, whose size is 0. The size is
        // read before the holder lets go of the list.
        return list ? list->size() : -1;
    }

    qel::data::ichat_log_op* op_ = nullptr;
};

TEST_F(ChatLog, ABodyWithQuotesPercentAndEmojiRoundTripsThroughTheBatchInsert) {
    // The single quote needs escaping, the doubled one must stay doubled, and the percent sign
    // must not be taken as formatting. The emoji lies outside the 16-bit range.
    const std::wstring body = L"it's 100% \U0001F600 o''k";
    iface_holder<qel::kx::ivec_dll> batch(new qel::kx::ivec_dll_impl);
    batch->push_back(record_of({L"a'1", 5, body}));
    batch->push_back(record_of({L"a2", 6, L"second"}));
    ASSERT_TRUE(op_->insert(batch.get()));
    drain_user();

    ichat_log_info* read = nullptr;
    ASSERT_TRUE(op_->get_info_by_msgid(L"a'1", &read));
    ASSERT_NE(read, nullptr);
    iface_holder<ichat_log_info> held(read);
    EXPECT_EQ(std::wstring(read->content->c_str()), body);
    EXPECT_EQ(std::wstring(read->message->c_str()), body);
    EXPECT_EQ(read->msg_datetime, 5);
    EXPECT_EQ(user_rows("select count(*) from chat_log"), "2\n");

    ichat_log_info* absent = nullptr;
    // Success does not mean found: an unknown id returns true and leaves the pointer null, so
    // callers must check both.
    EXPECT_TRUE(op_->get_info_by_msgid(L"nope", &absent));
    EXPECT_EQ(absent, nullptr);
}

TEST_F(ChatLog, UpdateWithStatusZeroKeepsTheTimeAndAnyOtherSetsBoth) {
    store({L"x", 100, L"a"});
    store({L"y", 100, L"b"});
    drain_user();
    // Status 0 hides the row without moving it: x keeps time 100 and the 500 is ignored. y, with
    // status 2, takes the new time 600 as well.
    ASSERT_TRUE(op_->update(L"x", 500, 0));
    ASSERT_TRUE(op_->update(L"y", 600, 2));
    EXPECT_FALSE(op_->update(nullptr, 1, 1));
    drain_user();
    EXPECT_EQ(user_rows("select msgid, msg_datetime, status from chat_log order by msgid", 3),
              "x|100|0\ny|600|2\n");
}

TEST_F(ChatLog, PagesHoldVisibleRowsByThePageWindow) {
    store_conversation(45);
    // The hidden row sorts before m1. If it were counted, the total would be 46 and page 3 would
    // start at m40, not at m41.
    store({L"hidden", 1001, L"text", 0});
    drain_user();
    int32_t total = 0;
    ASSERT_TRUE(op_->count_by_chat_type_session_id(0, L"s1", &total));
    EXPECT_EQ(total, 45);
    const struct {
        int32_t page;
        // 45 rows at 20 a page make 20, 20 and 5. The page past the end is a success with an empty
        // list.
        int size;
    } cases[] = {{1, 20}, {2, 20}, {3, 5}, {4, 0}};
    for (const auto& c : cases) {
        qel::kx::ivec_dll* list = nullptr;
        EXPECT_TRUE(op_->get_session_page(0, L"s1", 20, c.page, &list)) << c.page;
        EXPECT_EQ(list_size(list), c.size) << c.page;
    }
    isqlite3_table* table = nullptr;
    ASSERT_TRUE(op_->get_by_chat_type_session_id_page(0, L"s1", 20, 3, &table));
    EXPECT_EQ(msgids(table), "m41 m42 m43 m44 m45");
    for (int32_t size : {0, -1}) {
        qel::kx::ivec_dll* list = nullptr;
        EXPECT_FALSE(op_->get_session_page(0, L"s1", size, 1, &list));
        // A refused page size still hands out a list, an empty one, which list_size() releases.
        EXPECT_EQ(list_size(list), 0);
        EXPECT_FALSE(op_->get_by_chat_type_session_id_page(0, L"s1", size, 1, &table));
    }
}

// With fewer rows than the page size of 20, this read ignores the page number, so pages 2 and 5
// repeat all seven rows instead of coming back empty.
TEST_F(ChatLog, AShortConversationGivesTheSameRowsOnEveryPage) {
    store_conversation(7);
    drain_user();
    for (int32_t page : {1, 2, 5}) {
        isqlite3_table* table = nullptr;
        ASSERT_TRUE(op_->get_by_chat_type_session_id_page(0, L"s1", 20, page, &table));
        EXPECT_EQ(msgids(table), "m1 m2 m3 m4 m5 m6 m7") << page;
    }
}

TEST_F(ChatLog, LocatingCountsVisibleRowsAsThePagesDo) {
    for (const int hidden : {0, 2}) {
        SCOPED_TRACE(hidden);
        // Queued ahead of the new rows and run in the same drain, so the second pass starts
        // without the first one's messages.
        ASSERT_TRUE(op_->delete_all());
        store_conversation(30);
        for (int i = 0; i < hidden; ++i) store({L"h" + std::to_wstring(i), 1001 + i, L"text", 0});
        drain_user();

        int32_t page = 0;
        int32_t position = 0;
        isqlite3_table* table = nullptr;
        ASSERT_TRUE(op_->locate_session_page_of_msgid(0, L"s1", L"m21", 20, &page, &position, &table));
        // m21 is the 21st visible row: page (21 - 1) / 20 + 1 = 2, position (21 - 1) % 20 + 1 = 1.
        // With two hidden rows counted ahead of it the position would be 3. m20, checked below, is
        // the last row of page 1.
        EXPECT_EQ(page, 2);
        EXPECT_EQ(position, 1);
        EXPECT_EQ(msgids(table).substr(0, 3), "m21");
        // m21 at 1210 is the only message between 1205 and 1215.
        ASSERT_TRUE(op_->locate_session_page_by_time(0, L"s1", 1205, 1215, 20, &page, &position, &table));
        EXPECT_EQ(page, 2);
        EXPECT_EQ(position, 1);
        EXPECT_EQ(msgids(table).substr(0, 3), "m21");
        ASSERT_TRUE(op_->locate_session_page_of_msgid(0, L"s1", L"m20", 20, &page, &position, &table));
        EXPECT_EQ(page, 1);
        EXPECT_EQ(position, 20);
        // Called only to release the table.
        msgids(table);
        EXPECT_EQ(op_->get_page_number_of_msgid(0, L"s1", L"m21", 20), 2);
        EXPECT_EQ(op_->get_page_number_of_msgid(0, L"s1", L"m20", 20), 1);

        // -7 is a value no successful call gives, so finding it afterwards shows that calls
        // refused for a page size of 0 leave both outputs alone.
        page = position = -7;
        EXPECT_FALSE(op_->locate_session_page_of_msgid(0, L"s1", L"m21", 0, &page, &position, &table));
        EXPECT_FALSE(op_->locate_session_page_by_time(0, L"s1", 1205, 1215, 0, &page, &position, &table));
        EXPECT_FALSE(op_->locate_msg_type_page_of_msgid(1, L"m21", 0, &page, &position, &table));
        EXPECT_EQ(page, -7);
        EXPECT_EQ(position, -7);
        EXPECT_EQ(op_->get_page_number_of_msgid(0, L"s1", L"m21", 0), 0);
        // The window lies between m21 at 1210 and m22 at 1220, so there is no message to locate.
        EXPECT_FALSE(op_->locate_session_page_by_time(0, L"s1", 1211, 1212, 20, &page, &position, &table));
    }
}

TEST_F(ChatLog, KeywordsMatchPercentAndBackslashLiterallyAndUnderscoreAsAnyCharacter) {
    store({L"p", 1, L"rate 12% up"});
    store({L"d", 2, L"code 123"});
    store({L"u", 3, L"abc"});
    store({L"b", 4, L"path a\\b"});
    store({L"n", 5, L"ab"});
    store({L"q", 6, L"it's"});
    drain_user();
    const struct {
        const wchar_t* keyword;
        const char* found;
    } cases[] = {{L"12%", "p"}, {L"a_c", "u"}, {L"a\\b", "b"}, {L"it's", "q"}};
    // Each keyword has a decoy. As a wildcard, the percent sign in "12%" would also find "code
    // 123". A backslash taken as an escape would turn a\b into "ab" and find n and u. The
    // underscore does stand for one character, so a_c finds "abc".
    for (const auto& c : cases) {
        isqlite3_table* table = nullptr;
        ASSERT_TRUE(op_->search_by_content_page(c.keyword, 10, 1, &table));
        EXPECT_EQ(msgids(table), c.found) << qel::kx::utility::wide_to_utf8(c.keyword);
        int32_t count = 0;
        ASSERT_TRUE(op_->count_search_by_chat_type_session_id(0, L"s1", 0, c.keyword, &count));
        EXPECT_EQ(count, 1);
    }

    isqlite3_table* groups = nullptr;
    ASSERT_TRUE(op_->count_search_by_content(L"12%", 10, &groups));
    iface_holder<isqlite3_table> held(groups);
    ASSERT_EQ(groups->row_count(), 1);
    const qel::data::db_row row(groups);
    // In this grouped count "12%" also matches "code 123", unlike in the searches above, so the
    // one conversation has two matches. d, at time 2, is newer than p and supplies the content.
    EXPECT_EQ(row.get_int(L"Count"), 2);
    EXPECT_EQ(row.get_string(L"content"), L"code 123");  // the group's newest match
}

// The most memory SQLite held, beyond what it held before, while the per-conversation count of
// "needle" ran; its groups' counts added up.
struct SearchHeld {
    double bytes = 0;
    int hits = 0;
};

// Counting the matches per conversation keeps each match's conversation, time and id, not its
// content: each match more holds a few bytes, at 2,000 matches as at 20,000.
TEST_F(ChatLog, CountingMatchesPerConversationHoldsNoMatchesContent) {
    const std::wstring content = L"needle " + std::wstring(600, L'x');
    int stored = 0;
    // Adds only what is still missing, so the second call stores 18,000 more on top of the first
    // 2,000. The modulo spreads them evenly over 20 conversations.
    const auto store_up_to = [&](int count) {
        iface_holder<qel::kx::ivec_dll> batch(new qel::kx::ivec_dll_impl);
        for (; stored < count; ++stored) {
            message m{L"n" + std::to_wstring(stored), 1000 + stored, content};
            m.session = L"s" + std::to_wstring(stored % 20);
            batch->push_back(record_of(m));
        }
        ASSERT_TRUE(op_->insert(batch.get()));
        drain_user();
    };
    const auto search = [&] {
        sqlite3_int64 before = 0, highest = 0;
        // The final 1 resets SQLite's high-water mark to the current use, so the later reading
        // gives the peak of this search alone. The counter covers the whole process, so nothing
        // else may use SQLite in between.
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &before, &highest, 1);
        isqlite3_table* groups = nullptr;
        // EXPECT and not ASSERT, because this lambda returns a value and a fatal check needs a
        // void function. The null checks on groups below cover a failed call. The limit of 30 is
        // above the 20 conversations, so no group is cut off.
        EXPECT_TRUE(op_->count_search_by_content(L"needle", 30, &groups));
        sqlite3_int64 current = 0;
        sqlite3_status64(SQLITE_STATUS_MEMORY_USED, &current, &highest, 0);
        iface_holder<isqlite3_table> held(groups);
        SearchHeld found{static_cast<double>(highest - before), 0};
        EXPECT_EQ(groups ? groups->row_count() : 0, 20);
        const qel::data::db_row row(groups);
        for (int32_t i = 0; groups && groups->set_row(i); ++i) found.hits += row.get_int(L"Count");
        return found;
    };
    store_up_to(2000);
    const SearchHeld small = search();
    store_up_to(20000);
    const SearchHeld large = search();
    // Both counts must hold before the division below, which relies on a difference of 18,000
    // matches.
    ASSERT_EQ(small.hits, 2000);
    ASSERT_EQ(large.hits, 20000);
    // Taking the difference cancels fixed costs such as caches and leaves the bytes per extra
    // match. Each content is 607 characters long, so keeping it would go far over 100.
    EXPECT_LT((large.bytes - small.bytes) / (large.hits - small.hits), 100)
        << "bytes held: " << small.bytes << " for 2,000 matches, " << large.bytes << " for 20,000";
}

TEST_F(ChatLog, MessageTypePagesRunInTimeOrder) {
    store_conversation(25, 7);
    store({L"other", 5000, L"text", 1, 8});
    drain_user();
    isqlite3_table* table = nullptr;
    // Page 3 at 10 a page skips 20 rows and holds the last five. The type 8 message is the latest
    // of all and would be a sixth if the type were not checked.
    ASSERT_TRUE(op_->get_by_msg_type_page(7, 10, 3, &table));
    EXPECT_EQ(msgids(table), "m21 m22 m23 m24 m25");
    int32_t page = 0;
    int32_t position = 0;
    ASSERT_TRUE(op_->locate_msg_type_page_of_msgid(7, L"m12", 10, &page, &position, &table));
    // The table holds the whole page, starting at m11, not at the message looked for; m12 is found
    // through its position, 2.
    EXPECT_EQ(msgids(table).substr(0, 3), "m11");
    EXPECT_EQ(page, 2);
    EXPECT_EQ(position, 2);
    EXPECT_FALSE(op_->get_by_msg_type_page(7, 0, 1, &table));
}

}  // namespace
