/*
 * Runs the message table against a SQLite database supplied by the fixture and checks both what
 * each call answers and what it leaves stored. Rows built by `row()` land in session 7, type 1, at
 * time 1000 unless a test says otherwise; they go in through `messages()` and come back through it
 * or through plain SQL in `column()`. A capturing log appender and an SQLite trace show what
 * return values can't: which refusal was logged and how many statements ran. The expected counts
 * assume a table that starts empty.
 */
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <proto/MsgPayload.pb.h>
#include <sqlite3.h>

#include "message_database_fixture.h"
#include "parlo_core/log_capture.h"
#include "parlo_database/connection.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/t_message_image.h"
#include "parlo_tables/t_session_update.h"
#include "parlo_tables/t_sync_info.h"

using namespace message_database_test;
using parlo::database::message::DBMessageItem;
using parlo::database::message::TMessage;

namespace {

using MessageTable = MessageDatabaseTest;

std::vector<std::uint64_t> times(const std::list<parlo::types::MessageItem>& items) {
    std::vector<std::uint64_t> result;
    for (const auto& item : items) result.push_back(item.msgTime);
    return result;
}

// Counts the statements the connection starts whose text begins with `prefix`.
struct StatementCounter {
    // SQLite keeps `this` as the trace context, so the counter must stay at one address and be
    // destroyed before the connection closes. A connection holds one trace callback at a time, so
    // a second counter on it would replace the first.
    StatementCounter(sqlite3* handle, std::string prefix) : handle_(handle), prefix_(std::move(prefix)) {
        sqlite3_trace_v2(
            handle_, SQLITE_TRACE_STMT,
            [](unsigned, void* context, void* statement, void*) {
                auto* self = static_cast<StatementCounter*>(context);
                const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
                // `rfind` from position 0 can match only at the start of the text. The event comes
                // when a statement starts running, so one prepared once and run twice counts
                // twice.
                if (sql != nullptr && std::string(sql).rfind(self->prefix_, 0) == 0) ++self->count;
                return 0;
            },
            this);
    }
    // An empty mask and a null callback switch tracing off, so SQLite keeps no pointer to a
    // counter that is gone.
    ~StatementCounter() { sqlite3_trace_v2(handle_, 0, nullptr, nullptr); }
    sqlite3* handle_;
    std::string prefix_;
    int count = 0;
};

}  // namespace

TEST_F(MessageTable, InsertKeepsAStoredIdAndReplaceRewritesIt) {
    ASSERT_TRUE(messages().insert(row("m1", 4, "first")));
    // The id is the key: the second insert is refused and the time stays 1000, while `replace`
    // moves the same row to 2000 without adding another.
    EXPECT_FALSE(messages().insert(row("m1", 4, "second", 2000)));
    EXPECT_EQ(messages().getMessageTime("m1"), 1000u);
    EXPECT_TRUE(messages().replace(row("m1", 4, "second", 2000)));
    EXPECT_EQ(messages().getMessageTime("m1"), 2000u);
    EXPECT_EQ(messages().getMessageCount(), 1);
    EXPECT_FALSE(messages().update(row("missing", 4, "x")));
}

TEST_F(MessageTable, ValidationNamesTheFirstMissingField) {
    // The first case breaks id and sender together and expects only the id's line, which pins the
    // order of the checks. A session id of 0 is logged as `receiverId`.
    const struct {
        std::function<void(DBMessageItem&)> change;
        const char* logged;
    } cases[] = {
        {[](DBMessageItem& m) { m.msgId.clear(), m.senderId = 0; }, "message.msgId is empty"},
        {[](DBMessageItem& m) { m.senderId = 0; }, "message.senderId == 0"},
        {[](DBMessageItem& m) { m.sessionId = 0; }, "message.receiverId == 0"},
        {[](DBMessageItem& m) { m.msgTime = 0; }, "message.msgTime == 0"},
    };
    for (const auto& c : cases) {
        DBMessageItem item = row("v", 4, "x");
        c.change(item);
        parlo::log::CapturingAppender capture;
        EXPECT_FALSE(messages().insert(item)) << c.logged;
        EXPECT_FALSE(messages().replace(item)) << c.logged;
        // Counts validation lines other than the expected one; a sender line in the first case
        // would raise it above 0.
        int failures = 0;
        for (const auto& record : capture.records())
            failures += record.message.find("message.") != std::string::npos && record.message != c.logged;
        EXPECT_TRUE(capture.contains(c.logged));
        EXPECT_EQ(failures, 0) << c.logged;
    }
    EXPECT_EQ(messages().getMessageCount(), 0);
}

TEST_F(MessageTable, IdListsQuoteIdsAndRunTenThousandPerStatement) {
    ASSERT_TRUE(messages().insert(row("it's", 4, "q")));
    ASSERT_TRUE(messages().insert(row("its", 4, "q")));
    ASSERT_TRUE(messages().updateExtendData("it's", "ext"));
    // Spliced in as it stands, the second id would close the list and add a condition true for
    // both rows. Quoted, it is an id that matches nothing, which leaves 1 row.
    EXPECT_EQ(messages().queryMessage(std::set<std::string>{"it's", "x') or ('1'='1"}).size(), 1u);
    EXPECT_EQ(messages().queryExtendDataByIds({"it's"}),
              (std::map<std::wstring, std::string>{{L"it's", "ext"}}));
    EXPECT_TRUE(messages().deleteMessages({"it's"}));
    EXPECT_EQ(messages().getMessageCount(), 1);
    EXPECT_TRUE(messages().deleteMessages({}));

    std::set<std::string> ids;
    {
        // One transaction spans the inserts, so they are not committed one by one, and the block
        // ends it before the delete is counted.
        parlo::database::AutoTransaction transaction(&db());
        for (int i = 0; i < 10001; ++i) {
            ids.insert("id" + std::to_string(i));
            ASSERT_TRUE(messages().insert(row("id" + std::to_string(i), 4, "b", 1000 + i)));
        }
    }
    StatementCounter deletes(db().getConnection()->handle(), "delete from message where msg_id in(");
    EXPECT_TRUE(messages().deleteMessages(ids));
    // 10001 ids fill one statement with 10000 and leave one id for a second.
    EXPECT_EQ(deletes.count, 2);
    EXPECT_EQ(messages().getMessageCount(), 1);
}

TEST_F(MessageTable, PagesComeOldestFirst) {
    for (std::uint64_t time : {10, 20, 30})
        ASSERT_TRUE(messages().insert(row("p" + std::to_string(time), 4, "x", time)));
    // `front` asks for rows before the query time, otherwise for later ones; `includeTimestamp`
    // decides whether a row exactly at that time belongs. In the case 30, 1, front, exclusive, the
    // answer is 20 and not 10: the limit keeps the rows nearest the query time, and only the
    // output is sorted oldest first.
    const struct {
        std::uint64_t queryTime;
        std::uint8_t count;
        bool front, includeTimestamp;
        std::vector<std::uint64_t> expected;
    } cases[] = {
        {20, 10, true, true, {10, 20}},     {20, 10, true, false, {10}},  {30, 1, true, false, {20}},
        {0, 10, false, true, {10, 20, 30}}, {20, 10, false, false, {30}}, {20, 0, true, true, {}},     {20, 0, false, true, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(times(messages().queryMessage(7, 1, c.queryTime, c.count, c.front, c.includeTimestamp)),
                  c.expected)
            << c.queryTime << " " << int(c.count) << c.front << c.includeTimestamp;
    // Counted up to the limit only.
    EXPECT_EQ(messages().queryMessageCount(7, 1, 10, 30, true, false, 10), 2);
    // All three rows lie within 10 to 30, so here the limit decides. Above, with the second flag
    // false, the row at one end drops out and 2 remain.
    EXPECT_EQ(messages().queryMessageCount(7, 1, 10, 30, true, true, 2), 2);
    EXPECT_EQ(messages().queryMessageCount(7, 1, 10, 30, true, true, 3), 3);
}

TEST_F(MessageTable, LastMessageOfAnEmptyTableHasNoId) {
    // An empty table still gives an object, so a caller must look at `msgId` and not just at the
    // pointer. Null stands for a failed query, as on a closed database.
    auto last = messages().getLastMessage();
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->msgId.empty());
    EXPECT_FALSE(last->content);
    ASSERT_TRUE(messages().insert(row("only", 4, "x", 55)));
    EXPECT_EQ(messages().getLastMessage()->msgId, L"only");
}

TEST_F(MessageTable, SearchesFindWordsInBothWindowsAndAcrossSessions) {
    for (std::uint64_t time : {10, 20, 30})
        ASSERT_TRUE(messages().insert(row("s" + std::to_string(time), 1, richText({L"walnut tree"}), time)));
    DBMessageItem other = row("other", 1, richText({L"a walnut"}), 25);
    other.sessionId = 8;
    ASSERT_TRUE(messages().insert(other));
    ASSERT_TRUE(messages().insert(row("plain", 1, richText({L"oak"}), 15)));

    EXPECT_EQ(times(messages().searchMessage(7, 1, 10, 30, 2, "walnut")),
              (std::vector<std::uint64_t>{10, 20}));
    // Swapped bounds search backwards from 30: the limit of 2 keeps the newest matches, still
    // returned oldest first.
    EXPECT_EQ(times(messages().searchMessage(7, 1, 30, 10, 2, "walnut")),
              (std::vector<std::uint64_t>{20, 30}));
    EXPECT_TRUE(messages().searchMessage(7, 1, 10, 30, 0, "walnut").empty());
    EXPECT_TRUE(messages().searchMessage(7, 1, 10, 30, 5, "").empty());
    EXPECT_EQ(messages().searchMessage(7, 1, 0, 100, 256, "' or 1=1 --").size(), 0u);

    // One entry comes per session, carrying its number of matches and its newest matching message,
    // here `s30`.
    const auto sessions = messages().searchMessageByKey(0, "walnut", 0, 100, 0);
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions.front().sessionId, 7u);
    EXPECT_EQ(sessions.front().count, 3u);
    EXPECT_EQ(sessions.front().message->msgId, L"s30");
    EXPECT_EQ(sessions.back().sessionId, 8u);
    EXPECT_EQ(messages().searchMessageByKey(1, "walnut", 0, 100, 1).size(), 1u);
    // Swapped bounds match nothing here, unlike in `searchMessage`.
    EXPECT_TRUE(messages().searchMessageByKey(0, "walnut", 100, 0, 0).empty());
}

TEST_F(MessageTable, ClosedDatabaseGivesEachFailureValue) {
    // After this, calls report failure by value: null, false, an empty list or a number. A count
    // of 0 is therefore no proof of an empty table, and `getMaxTimeBySessionId` answers 1 instead
    // of 0.
    db().closeDB();
    using namespace parlo::database::message;
    EXPECT_FALSE(messages().insert(row("c", 4, "x")));
    EXPECT_FALSE(messages().queryMessage(std::string("c")));
    EXPECT_FALSE(messages().getLastMessage());
    EXPECT_EQ(messages().getMessageCount(), 0);
    EXPECT_EQ(messages().getLastMessageTime(), 0u);
    EXPECT_FALSE(messages().deleteMessages({"c"}));
    EXPECT_EQ(messages().deleteMessageBySession(7, 1), 0);
    EXPECT_TRUE(messages().searchMessage(7, 1, 0, 10, 5, "x").empty());
    EXPECT_TRUE(messages().queryExtendDataByIds({"c"}).empty());
    EXPECT_EQ(TSyncInfo::getInstance()->getMaxTimeBySessionId(7, 1), 1u);
    EXPECT_TRUE(TSyncInfo::getInstance()->querySyncInfo(7, 1).empty());
    EXPECT_EQ(TSessionUpdate::getInstance()->getMaxTime(), 0u);
    EXPECT_FALSE(TSessionUpdate::getInstance()->insert(1, 1, 1));
    EXPECT_TRUE(TMessageImage::getInstance()->queryImageMessage(7, 1, 0, 10, false, true).empty());
    EXPECT_FALSE(db().saveConfig("k", 1));
    EXPECT_EQ(db().readConfig("k"), "0");
    EXPECT_TRUE(db().closeDB());
}

// A received payload as its row: the session from the group or the other party, the offline flag
// overriding the sync mark, a do-not-store flag storing nothing (yet succeeding), times beyond
// SQLite's integers bound to the largest, and a payload without receiver or id refused.
TEST_F(MessageTable, PayloadsBecomeRowsByTheirFlagsAndParties) {
    constexpr std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();
    // A payload from 9 to 42 is stored under session 9, the sender, while one to group 77 is
    // stored under 77 with type 2. Flag value 2 marks the row offline, value 4 keeps it out, and 6
    // combines them, where 4 prevails. The largest 64-bit time, 2^64-1, is stored as 2^63-1.
    const struct {
        const char* name;
        std::uint32_t toId;
        std::uint32_t toType;
        std::uint32_t flags;
        std::uint64_t time;
        bool stored;
        std::vector<std::string> row;  // session:type:sender:time:offline:sync:code:writeType
    } cases[] = {
        {"one-to-one", 42, 1, 0, 1000, true, {"9:1:9:1000:0:1:200:0"}},
        {"group", 77, 2, 0, 1000, true, {"77:2:9:1000:0:1:200:0"}},
        {"offline flag", 42, 1, 2, 1000, true, {"9:1:9:1000:1:0:200:0"}},
        {"do-not-store flag", 42, 1, 4, 1000, true, {}},
        {"both flags", 42, 1, 6, 1000, true, {}},
        {"time beyond SQLite", 42, 1, 0, huge, true, {"9:1:9:9223372036854775807:0:1:200:0"}},
        {"no receiver", 0, 0, 0, 1000, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        proto::MsgPayload payload;
        payload.set_msg_id("p");
        payload.set_msg_type(proto::MSG_TYPE_RICH_TEXT);
        payload.mutable_from()->set_id(9);
        payload.mutable_from()->set_session_type(1);
        if (c.toId != 0) {
            payload.add_to()->set_id(c.toId);
            payload.mutable_to(0)->set_session_type(c.toType);
        }
        payload.set_flags(c.flags);
        EXPECT_EQ(messages().insertMessage(payload, c.time, true, 200), c.stored);
        EXPECT_EQ(column("select session_id || ':' || session_type || ':' || sender_id || ':' || msg_time || "
                         "':' || is_offline || ':' || is_sync || ':' || send_code || ':' || write_type "
                         "from message where msg_id='p'"),
                  c.row);
        // The cases share the id `p`, so the row must go before the next case inserts its own.
        messages().deleteMessage("p");
    }
    proto::MsgPayload noId;
    noId.mutable_from()->set_id(9);
    noId.add_to()->set_id(42);
    parlo::log::CapturingAppender capture;
    EXPECT_FALSE(messages().insertMessage(noId, 1000, true, 200));
    EXPECT_TRUE(capture.contains("message.msgId is empty"));
}
