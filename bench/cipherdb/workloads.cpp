/*
 * Runs one fixed set of SQL workloads on whatever engine the given opener connects to and returns
 * a rate for each. The rows are generated from their numbers, so engines can be compared on equal
 * data. Inserts come first and create the table that the later steps read; the full-text index,
 * when wanted, is built after them and outside their timing. Each later workload reopens the file,
 * so it starts with an empty page cache of its own. Helpers report failure as a rate of 0 or as
 * false, which ends the run without a result.
 */
#include "workloads.h"

#include <chrono>
#include <cstdint>

namespace bench {
namespace {

constexpr int kRowsPerTransaction = 1000;
constexpr int kColdReads = 20000;
constexpr int kWarmReads = 200000;
constexpr int kScans = 5;
constexpr int kQueryRepeats = 10;
// Few enough to keep a cold cache cold: SQLite keeps at least this many pages anyway.
constexpr int kColdCachePages = 10;

const char* const kVocabulary[] = {
    "meeting",  "report",  "budget",   "release", "server",   "client",  "review",  "design",
    "lunch",    "call",    "schedule", "draft",   "invoice",  "ticket",  "deploy",  "backup",
    "agenda",   "notes",   "status",   "update",  "project",  "team",    "office",  "travel",
    "contract", "summary", "feedback", "issue",   "patch",    "build",   "test",    "demo",
    "morning",  "evening", "tomorrow", "today",   "friday",   "monday",  "urgent",  "later",
    "please",   "thanks",  "check",    "send",    "share",    "open",    "close",   "confirm",
    "file",     "photo",   "video",    "voice",   "link",     "folder",  "account", "password",
    "quarter",  "target",  "market",   "sales",   "customer", "partner", "vendor",  "order",
};
constexpr std::uint32_t kVocabularySize = sizeof kVocabulary / sizeof kVocabulary[0];
// Every query has to match at least one row, because ftsQueryRate treats an empty result as a
// failure. The words therefore come from the vocabulary ("cust*" finds "customer"), and a very
// small row count can leave the phrase without a match.
const char* const kQueries[] = {
    "meeting", "budget AND review", "\"please check\"", "deploy OR backup", "cust*", "urgent NOT later",
    "sales",   "voice AND video"};

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A fixed sequence, so every engine stores and reads the same data.
class Sequence {
public:
    explicit Sequence(std::uint64_t seed) : state_(seed * 2862933555777941757ULL + 3037000493ULL) {}
    std::uint32_t next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        // The low bits of such a generator repeat after short periods, so only the top 31 of the
        // 64 bits are used.
        return static_cast<std::uint32_t>(state_ >> 33);
    }

private:
    std::uint64_t state_;
};

std::string messageText(int row) {
    // Seeding by row makes the text depend on the row number alone, not on which rows were
    // generated before it.
    Sequence words(static_cast<std::uint64_t>(row));
    std::string text = "message " + std::to_string(row);
    for (int i = 0; i < 8; ++i) {
        text += ' ';
        text += kVocabulary[words.next() % kVocabularySize];
    }
    return text;
}

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// One statement for the life of a workload.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) statement_ = nullptr;
    }
    // Finalizing a null statement does nothing, so a failed prepare needs no special case.
    ~Statement() { sqlite3_finalize(statement_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return statement_; }
    explicit operator bool() const { return statement_ != nullptr; }

    // Steps to the end; the rows seen, or -1 on an error.
    long long drain() {
        long long rows = 0;
        int rc;
        while ((rc = sqlite3_step(statement_)) == SQLITE_ROW) ++rows;
        // The reset is needed after success and error alike: SQLite refuses new bindings on a
        // statement that is still being stepped. It keeps the old bindings, so callers overwrite
        // them for the next run.
        sqlite3_reset(statement_);
        return rc == SQLITE_DONE ? rows : -1;
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// A connection closed at scope end, with the settings every engine runs under.
class Connection {
public:
    // Takes ownership of the handle. A null from the opener, or settings that fail, leave the
    // object false. Statements on the connection must be destroyed first, since sqlite3_close
    // refuses while one is left; here they live inside the helper functions.
    Connection(Opener open, const std::string& path) : db_(open(path)) {
        if (db_ &&
            !exec(db_, "PRAGMA synchronous=FULL; PRAGMA journal_mode=DELETE; PRAGMA temp_store=MEMORY"))
            close();
    }
    ~Connection() { close(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    sqlite3* get() const { return db_; }
    explicit operator bool() const { return db_ != nullptr; }

    // Sets the page cache and reads the schema, so key derivation is not timed.
    bool prepareReads(const char* cacheSize) {
        const std::string sql = std::string("PRAGMA cache_size=") + cacheSize + ";";
        Statement schema(db_, "SELECT count(*) FROM sqlite_master");
        // The count yields exactly one row even for an empty schema, so any other result means the
        // file could not be read.
        return exec(db_, sql.c_str()) && schema && schema.drain() == 1;
    }

private:
    void close() {
        sqlite3_close(db_);
        db_ = nullptr;
    }
    sqlite3* db_;
};

// Returns rows per second, or 0 on failure. The table must not exist yet, so the path has to name
// a fresh database. Generating the texts is part of the measured time, the same work for each
// engine.
double insertRate(sqlite3* db, int rows) {
    if (!exec(db,
              "CREATE TABLE message(id INTEGER PRIMARY KEY, session INTEGER, sender INTEGER,"
              " time INTEGER, body TEXT)"))
        return 0;
    Statement insert(db, "INSERT INTO message(id, session, sender, time, body) VALUES(?,?,?,?,?)");
    if (!insert) return 0;
    const auto start = Clock::now();
    bool ok = true;
    for (int row = 0; ok && row < rows; ++row) {
        if (row % kRowsPerTransaction == 0) ok = exec(db, "BEGIN");
        const std::string body = messageText(row);
        sqlite3_bind_int(insert.get(), 1, row + 1);
        sqlite3_bind_int(insert.get(), 2, row % 50);
        sqlite3_bind_int(insert.get(), 3, row % 7);
        sqlite3_bind_int64(insert.get(), 4, 1700000000000LL + row);
        sqlite3_bind_text(insert.get(), 5, body.c_str(), -1, SQLITE_TRANSIENT);
        ok = ok && insert.drain() == 0;
        // The second condition closes a last, partial transaction: 2,500 rows commit after rows
        // 999, 1999 and 2499.
        if (ok && (row % kRowsPerTransaction == kRowsPerTransaction - 1 || row == rows - 1))
            ok = exec(db, "COMMIT");
    }
    const double seconds = secondsSince(start);
    return ok ? rows / seconds : 0;
}

// Point reads of random rows by primary key.
double pointReadRate(sqlite3* db, int rows, int reads) {
    Statement select(db, "SELECT body FROM message WHERE id=?");
    if (!select) return 0;
    Sequence ids(42);
    const auto start = Clock::now();
    for (int i = 0; i < reads; ++i) {
        // Ids run from 1 to `rows`, as inserted: with 100,000 rows a drawn 250,001 leaves 50,001
        // and reads id 50,002. `rows` must be positive, which the insert step has ensured by then,
        // as it gives no positive rate otherwise.
        sqlite3_bind_int(select.get(), 1, static_cast<int>(ids.next() % rows) + 1);
        if (select.drain() != 1) return 0;
    }
    return reads / secondsSince(start);
}

double scanRate(sqlite3* db, int rows) {
    Statement scan(db, "SELECT sum(length(body)) FROM message");
    if (!scan) return 0;
    const auto start = Clock::now();
    for (int i = 0; i < kScans; ++i)
        if (scan.drain() != 1) return 0;
    // Counts rows, not scans: five passes over 100,000 rows are 500,000 items.
    return static_cast<double>(kScans) * rows / secondsSince(start);
}

bool buildFtsIndex(sqlite3* db) {
    // The index refers to the message table for its content instead of storing a copy. It is
    // created after the rows, so the rebuild command is what fills it.
    return exec(db,
                "CREATE VIRTUAL TABLE message_fts USING fts5(body, content='message',"
                " content_rowid='id');"
                "INSERT INTO message_fts(message_fts) VALUES('rebuild')");
}

double ftsQueryRate(sqlite3* db) {
    Statement match(db, "SELECT rowid FROM message_fts WHERE message_fts MATCH ?");
    if (!match) return 0;
    int queries = 0;
    const auto start = Clock::now();
    for (int repeat = 0; repeat < kQueryRepeats; ++repeat)
        for (const char* query : kQueries) {
            sqlite3_bind_text(match.get(), 1, query, -1, SQLITE_STATIC);
            if (match.drain() <= 0) return 0;
            ++queries;
        }
    return queries / secondsSince(start);
}

}  // namespace

// Leaves the file with the message table but no full-text index. False for zero rows too, since
// their rate is 0.
bool writeMessages(Opener open, const std::string& path, int rows) {
    Connection db(open, path);
    return db && insertRate(db.get(), rows) > 0;
}

std::optional<std::vector<double>> runWorkloads(Opener open, const std::string& path, int rows, bool withFts,
                                                PageCounter counter, std::vector<double>* pagesPerItem) {
    std::vector<double> rates(kWorkloadCount, 0);
    if (pagesPerItem) pagesPerItem->assign(kWorkloadCount, 0);
    // Counts the pages the timed part decrypted (`items` rows or reads), after the set-up's.
    const auto counted = [&](sqlite3* db, std::size_t workload, double items, auto timed) {
        // The first call discards what was counted so far, so a counter has to return the pages
        // since its previous call. 5,000 pages over a scan's 500,000 items would give 0.01 a row.
        // Workloads not run through here keep 0.
        if (counter) counter(db);
        const double rate = timed();
        if (counter && pagesPerItem) (*pagesPerItem)[workload] = static_cast<double>(counter(db)) / items;
        return rate;
    };
    {
        Connection db(open, path);
        if (!db || (rates[0] = insertRate(db.get(), rows)) <= 0) return std::nullopt;
        if (withFts && !buildFtsIndex(db.get())) return std::nullopt;
    }
    const std::string coldCache = std::to_string(kColdCachePages);
    {
        Connection db(open, path);
        if (!db || !db.prepareReads(coldCache.c_str())) return std::nullopt;
        // The warm reads below draw from the same seed, so their first 20,000 ids are these.
        rates[1] = counted(db.get(), 1, kColdReads, [&] { return pointReadRate(db.get(), rows, kColdReads); });
    }
    {
        Connection db(open, path);
        // 64 MiB holds the whole database, loaded by one untimed scan.
        if (!db || !db.prepareReads("-65536") || scanRate(db.get(), rows) <= 0) return std::nullopt;
        rates[2] = pointReadRate(db.get(), rows, kWarmReads);
    }
    {
        Connection db(open, path);
        if (!db || !db.prepareReads(coldCache.c_str())) return std::nullopt;
        rates[3] = counted(db.get(), 3, static_cast<double>(kScans) * rows, [&] { return scanRate(db.get(), rows); });
    }
    if (withFts) {
        Connection db(open, path);
        // A negative cache size is in KiB, a positive one in pages, so this allows about 2 MB.
        if (!db || !db.prepareReads("-2000")) return std::nullopt;
        rates[kFtsWorkload] = ftsQueryRate(db.get());
    }
    // Without full-text search its slot stays 0 and is accepted; a 0 in another slot means that
    // workload failed and discards all the rates.
    for (std::size_t i = 0; i < kWorkloadCount; ++i)
        if (rates[i] <= 0 && (withFts || i != kFtsWorkload)) return std::nullopt;
    return rates;
}

}  // namespace bench
