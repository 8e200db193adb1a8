// The two reads of the message store users wait on, at 1,000,000 messages over 2,000 chats: the
// global keyword search (`searchMessageByKey`: every chat's hit count and newest hit) and a
// chat's page (its newest 50 messages by the session index). Ours runs them through the message
// table on the encrypted database; plain SQLite runs the same statements through the same
// connection layer (UTF-16 file, 4096-byte pages, the SDK's 8 MiB page cache) on a plain file
// holding the same rows and full-text entries, and turns each row into a message item as the
// table does. Both sides must answer the same before anything is timed. The sides take turns,
// each round starting with the other. Prints, per side and workload, the median time and what one
// run of it read: pages from SQLite's cache, pages from the file, and (ours) pages checked and
// decrypted; last the ratios ours/plain of the medians' rates.
#include <cstdio>
#include <list>
#include <string>
#include <vector>

#include "cipherdb/cipherdb.h"
#include "message_store.h"
#include "parlo_database/connection.h"
#include "parlo_database/fts_query_builder.h"
#include "parlo_database/full_text_leaves.h"
#include "parlo_database/sql_exception.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/t_message.h"

namespace {

using parlo::database::message::DBMessage;
using parlo::database::message::TMessage;
using parlo::types::MessageItem;

constexpr int kMessages = 1000000;
constexpr int kChats = 2000;
constexpr int kBatch = 50000;
constexpr int kRounds = 5;
constexpr int kGlobalSearchesPerRound = 2;
constexpr int kChatPagesPerRound = 400;
constexpr std::uint8_t kChatPage = 50;
constexpr std::uint64_t kFirstTime = 1000;
constexpr std::uint64_t kEndTime = kFirstTime + kMessages;

// What a workload read, from SQLite's counters and cipherdb's.
struct Work {
    std::int64_t cacheHits = 0, cacheMisses = 0, decrypted = 0, copied = 0;
};

std::int64_t takeStatus(sqlite3* db, int op) {
    int current = 0, highest = 0;
    sqlite3_db_status(db, op, &current, &highest, 1);
    return current;
}

void resetWork(sqlite3* db) {
    takeStatus(db, SQLITE_DBSTATUS_CACHE_HIT);
    takeStatus(db, SQLITE_DBSTATUS_CACHE_MISS);
    cipherdb::take_page_counts(db);
}

Work takeWork(sqlite3* db) {
    Work work;
    work.cacheHits = takeStatus(db, SQLITE_DBSTATUS_CACHE_HIT);
    work.cacheMisses = takeStatus(db, SQLITE_DBSTATUS_CACHE_MISS);
    const cipherdb::PageCounts pages = cipherdb::take_page_counts(db);
    work.decrypted = pages.decrypted;
    work.copied = pages.copied;
    return work;
}

// A global search's answer reduced to what both sides must agree on.
struct ChatHits {
    std::uint32_t sessionId, sessionType, count;
    std::wstring newest;
    bool operator==(const ChatHits&) const = default;
};
using GlobalAnswer = std::vector<ChatHits>;
using PageAnswer = std::vector<std::wstring>;

GlobalAnswer globalOurs(const char* keyword) {
    GlobalAnswer answer;
    for (const auto& chat : TMessage::getInstance()->searchMessageByKey(0, keyword, 0, kEndTime, 0))
        answer.push_back({chat.sessionId, chat.sessionType, chat.count, chat.message->msgId});
    return answer;
}

PageAnswer pageOurs(std::uint32_t chat) {
    PageAnswer answer;
    for (const MessageItem& item : TMessage::getInstance()->queryMessage(chat, 1, kEndTime + 1, kChatPage, true, false))
        answer.push_back(item.msgId);
    return answer;
}

// The message table's statements, run on the plain file as the table runs them.
class PlainStore {
public:
    // Temporary data in memory, as cipherdb keeps it.
    explicit PlainStore(const std::string& path) : connection_(parlo::sqlite::Connection::Connect(path, nullptr, 0)) {
        sqlite3_exec(handle(), "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr);
    }
    sqlite3* handle() const { return connection_->handle(); }

    bool create() {
        for (const std::string& sql : DBMessage::getInstance()->getCreateSqls())
            if (sqlite3_exec(handle(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) return false;
        // The full-text index's leaves as the SDK sizes them.
        return parlo::sqlite::fitFullTextLeaves(handle()) == SQLITE_OK;
    }

    GlobalAnswer global(const char* keyword) {
        auto statement = connection_->compileSQL(
            "select t1.*, newest.time, newest.hits from (select t1.rowid as id, max(t1.msg_time) as time, "
            "count(t1.rowid) as hits from message t1 inner join (select rowid from message_fts(?5)) t2 on "
            "t1.msg_time between ?1 and ?2 and t2.rowid = t1.rowid group by t1.session_id, t1.session_type) newest "
            "inner join message t1 on t1.rowid = newest.id order by newest.time desc");
        statement->bind(1, static_cast<std::int64_t>(0));
        statement->bind(2, static_cast<std::int64_t>(kEndTime));
        statement->bind(5, parlo::database::FtsQueryBuilder("message_fts", keyword).filter());
        GlobalAnswer answer;
        for (auto row = statement->query(); !row->eof(); row->nextRow()) {
            const MessageItem item = TMessage::toMessageItem(*row);
            answer.push_back({item.sessionId, static_cast<std::uint32_t>(item.sessionType),
                              static_cast<std::uint32_t>(row->getInt(17)), item.msgId});
        }
        return answer;
    }

    PageAnswer page(std::uint32_t chat) {
        auto statement = connection_->compileCachedSQL(
            "select * from message where session_id=? and session_type=? and msg_time<? order by msg_time desc "
            "limit ?;");
        statement->bind(1, static_cast<std::int64_t>(chat));
        statement->bind(2, static_cast<std::int64_t>(1));
        statement->bind(3, static_cast<std::int64_t>(kEndTime + 1));
        statement->bind(4, static_cast<int>(kChatPage));
        std::list<MessageItem> items;
        for (auto row = statement->query(); !row->eof(); row->nextRow()) items.push_back(TMessage::toMessageItem(*row));
        items.sort([](const MessageItem& a, const MessageItem& b) { return a.msgTime < b.msgTime; });
        PageAnswer answer;
        for (const MessageItem& item : items) answer.push_back(item.msgId);
        return answer;
    }

private:
    std::shared_ptr<parlo::sqlite::Connection> connection_;
};

// Chat i's page comes up in this order: every chat in turn, far apart in the file.
std::uint32_t chatOfVisit(int visit) {
    return 1 + static_cast<std::uint32_t>((static_cast<std::uint64_t>(visit) * 7919) % kChats);
}

bool fill(PlainStore& plain) {
    std::vector<bench::MessageRow> rows;
    for (int i = 0; i < kMessages; ++i) {
        rows.push_back(bench::messageRow(i, 1 + i % kChats, kFirstTime + static_cast<std::uint64_t>(i)));
        if (rows.size() == kBatch || i + 1 == kMessages) {
            if (!bench::insertEncrypted(rows, rows.size()) || !bench::insertPlain(plain.handle(), rows, rows.size()))
                return false;
            rows.clear();
        }
    }
    return true;
}

enum Side { kOurs, kPlain, kSides };
const char* const kSideNames[kSides] = {"ours", "plain"};
enum Workload { kGlobal, kPage, kWorkloads };
const char* const kWorkloadNames[kWorkloads] = {"global_search", "chat_page"};

}  // namespace

int main() {
    bench::StoreFolder folder;
    const double fillStart = bench::nowSeconds();
    PlainStore plain((folder.path() / "plain.db").string());
    if (!bench::openEncrypted(42) || !plain.create() || !fill(plain)) {
        std::fprintf(stderr, "the stores could not be filled\n");
        return 1;
    }
    std::printf("%d messages in %d chats stored on both sides in %.1f s\n", kMessages, kChats,
                bench::secondsSince(fillStart));
    sqlite3* const handles[kSides] = {DBMessage::getInstance()->getConnection()->handle(), plain.handle()};

    for (const char* keyword : bench::kKeywords)
        if (globalOurs(keyword) != plain.global(keyword) || globalOurs(keyword).empty()) {
            std::fprintf(stderr, "the global searches for \"%s\" differ\n", keyword);
            return 1;
        }
    for (int visit = 0; visit < kChats; ++visit)
        if (pageOurs(chatOfVisit(visit)) != plain.page(chatOfVisit(visit)) || pageOurs(chatOfVisit(visit)).size() != kChatPage) {
            std::fprintf(stderr, "the pages of chat %u differ\n", chatOfVisit(visit));
            return 1;
        }
    std::printf("both sides found the same in %zu global searches and %d chat pages\n",
                std::size(bench::kKeywords), kChats);

    std::vector<double> seconds[kSides][kWorkloads];
    Work work[kSides][kWorkloads];
    int visit = 0;
    for (int round = 0; round < kRounds; ++round) {
        const int firstVisit = visit;
        for (int turn = 0; turn < kSides; ++turn) {
            const int side = (round + turn) % kSides;
            sqlite3* db = handles[side];
            visit = firstVisit;
            resetWork(db);
            double start = bench::nowSeconds();
            for (int i = 0; i < kGlobalSearchesPerRound; ++i) {
                const char* keyword = bench::kKeywords[(round * kGlobalSearchesPerRound + i) % 4];
                side == kOurs ? globalOurs(keyword) : plain.global(keyword);
            }
            seconds[side][kGlobal].push_back(bench::secondsSince(start) / kGlobalSearchesPerRound);
            work[side][kGlobal] = takeWork(db);
            start = bench::nowSeconds();
            for (int i = 0; i < kChatPagesPerRound; ++i, ++visit)
                side == kOurs ? pageOurs(chatOfVisit(visit)) : plain.page(chatOfVisit(visit));
            seconds[side][kPage].push_back(bench::secondsSince(start) / kChatPagesPerRound);
            work[side][kPage] = takeWork(db);
        }
    }
    bench::closeEncrypted();

    const int perRun[kWorkloads] = {kGlobalSearchesPerRound, kChatPagesPerRound};
    for (int w = 0; w < kWorkloads; ++w)
        for (int side = 0; side < kSides; ++side) {
            const Work& done = work[side][w];
            std::printf("%-13s %-5s %9.3f ms  a run: %8.1f pages from the cache, %8.1f from the file: %8.1f decrypted, "
                        "%6.1f copied from decrypted ones kept\n",
                        kWorkloadNames[w], kSideNames[side], bench::median(seconds[side][w]) * 1e3,
                        static_cast<double>(done.cacheHits) / perRun[w],
                        static_cast<double>(done.cacheMisses) / perRun[w],
                        static_cast<double>(done.decrypted) / perRun[w], static_cast<double>(done.copied) / perRun[w]);
        }
    std::printf("ratio global_search ours/plain: %.2f (target: at least 0.6)\n",
                bench::median(seconds[kPlain][kGlobal]) / bench::median(seconds[kOurs][kGlobal]));
    std::printf("ratio chat_page ours/plain: %.2f (target: at least 0.7)\n",
                bench::median(seconds[kPlain][kPage]) / bench::median(seconds[kOurs][kPage]));
    return 0;
}
