#include "peers/loopback/service_store.h"

#include <algorithm>
#include <sqlite3.h>
#include <stdexcept>
#include <utility>

#include "write_log.h"

namespace loopback {
namespace {

// The scripted refusals and the recorded calls are temporary tables: a file keeps only the data.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS records (seq INTEGER PRIMARY KEY, kind TEXT NOT NULL, key TEXT NOT NULL,
                                    parent TEXT NOT NULL, body BLOB NOT NULL);
CREATE INDEX IF NOT EXISTS records_by_key ON records (kind, key);
CREATE INDEX IF NOT EXISTS records_by_parent ON records (kind, parent);
CREATE TABLE IF NOT EXISTS write_log (id INTEGER PRIMARY KEY CHECK (id = 1), applied INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS notice_settings (seq INTEGER PRIMARY KEY, owner INTEGER NOT NULL,
                                            group_number INTEGER NOT NULL, action_type INTEGER NOT NULL,
                                            notify_state INTEGER NOT NULL);
CREATE TEMP TABLE refusals (method TEXT PRIMARY KEY, code INTEGER NOT NULL, text TEXT NOT NULL);
CREATE TEMP TABLE calls (seq INTEGER PRIMARY KEY, method TEXT NOT NULL, arguments TEXT NOT NULL);
)sql";

// The open database with the schema, or null with the reason.
sqlite3* opened(const std::string& file, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(db, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// One statement of the store's cache (prepared on first use), bound by position (from 1) and
// reset for its next use when it goes.
class Statement {
public:
    Statement(sqlite3* db, std::map<std::string, sqlite3_stmt*>& cache, const char* sql) : db_(db) {
        sqlite3_stmt*& cached = cache[sql];
        if (!cached &&
            sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &cached, nullptr) != SQLITE_OK) {
            cache.erase(sql);
            fail();
        }
        statement_ = cached;
    }
    ~Statement() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::string_view text) {
        if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            fail();
        return *this;
    }
    Statement& bind(int index, std::int64_t number) {
        if (sqlite3_bind_int64(statement_, index, number) != SQLITE_OK) fail();
        return *this;
    }
    Statement& bind_blob(int index, const std::string& bytes) {
        if (sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            fail();
        return *this;
    }
    // True while a row is there.
    bool step() {
        const int status = sqlite3_step(statement_);
        if (status == SQLITE_ROW) return true;
        if (status != SQLITE_DONE) fail();
        return false;
    }
    std::int64_t number(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string text(int column) const {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                    : std::string();
    }

private:
    [[noreturn]] void fail() const { throw std::runtime_error(std::string("store: ") + sqlite3_errmsg(db_)); }

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// The log is emptied once the database holds it and it has grown past this: a shorter one is
// left, its records marked applied, and read again at the next open only to be passed over.
constexpr std::uint64_t kLogKeptBytes = 256 * 1024;

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// A statement without rows (BEGIN, COMMIT) from the store's cache: sqlite3_exec would parse it
// again at every write, which cost more than the write's inserts.
bool run_cached(sqlite3* db, std::map<std::string, sqlite3_stmt*>& cache, const char* sql) {
    try {
        Statement(db, cache, sql).step();
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

}  // namespace

// The log of rows a killed service keeps although the database does not hold them yet, those
// rows, and the number of the next write (each write's number is marked in the database with it).
struct ServiceStore::Logged {
    WriteLog log;
    std::vector<LoggedWrite> pending;
    std::uint64_t next_seq = 1;
    // A row was replaced or removed: the log, which may hold it as it was (a recalled text), is
    // emptied as soon as the database holds all of it.
    bool holds_changed_rows = false;
};

ServiceStore::ServiceStore(sqlite3* db) : db_(db) {}

ServiceStore::ServiceStore() {
    std::string error;
    db_ = opened(":memory:", error);
    if (!db_) throw std::runtime_error("store: " + error);
}

std::shared_ptr<ServiceStore> ServiceStore::open(const std::string& file, std::string& error) {
    sqlite3* db = opened(file, error);
    if (!db) return nullptr;
    // A second service on the same file waits for the first one's writes instead of failing.
    sqlite3_busy_timeout(db, 2000);
    // Every committed row survives a killed service; only a crash of the machine may lose the
    // last ones, which a local service can afford for a send that no longer waits on the disk.
    exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
    std::shared_ptr<ServiceStore> store(new ServiceStore(db));
    bool held = false;
    auto log = WriteLog::open(file + "-pending", held, error);
    // A second process on the file (a test reading what the service stored) writes to the
    // database at once: the log, and what it holds, are the first one's.
    if (held) return store;
    if (!log) return nullptr;
    store->logged_ = std::make_unique<Logged>(Logged{std::move(*log), {}, 1, false});
    std::lock_guard lock(store->mutex_);
    if (!store->replay_log_locked()) {
        error = "store: the log of pending writes could not be applied: " + std::string(sqlite3_errmsg(db));
        return nullptr;
    }
    return store;
}

bool ServiceStore::replay_log_locked() {
    std::uint64_t applied = 0;
    {
        Statement query(db_, statements_, "SELECT applied FROM write_log WHERE id = 1");
        if (query.step()) applied = static_cast<std::uint64_t>(query.number(0));
    }
    std::vector<LoggedWrite> writes = logged_->log.read();
    // What the database holds already (applied before the log was emptied) is passed over.
    std::erase_if(writes, [applied](const LoggedWrite& write) { return write.seq <= applied; });
    logged_->pending = std::move(writes);
    logged_->next_seq = applied + 1;
    for (const LoggedWrite& write : logged_->pending)
        logged_->next_seq = std::max(logged_->next_seq, write.seq + 1);
    try {
        apply_logged_locked();
    } catch (const std::runtime_error&) {
        return false;
    }
    // Torn or damaged records at the end are gone with the rest: nothing was answered on them.
    return logged_->log.clear();
}

void ServiceStore::index_keys(std::string_view kind) {
    std::lock_guard lock(mutex_);
    apply_logged_locked();
    std::unordered_set<std::string> keys;
    Statement query(db_, statements_, "SELECT key FROM records WHERE kind = ?");
    query.bind(1, kind);
    while (query.step()) keys.insert(query.text(0));
    indexed_keys_.insert_or_assign(std::string(kind), std::move(keys));
}

bool ServiceStore::might_hold(std::string_view kind, const std::string& key) const {
    std::lock_guard lock(mutex_);
    const auto indexed = indexed_keys_.find(kind);
    return indexed == indexed_keys_.end() || indexed->second.count(key) > 0;
}

void ServiceStore::note_key_locked(const StoreRow& row) const {
    if (const auto indexed = indexed_keys_.find(row.kind); indexed != indexed_keys_.end())
        indexed->second.insert(row.key);
}

void ServiceStore::insert_row_locked(const StoreRow& row) const {
    note_key_locked(row);
    Statement(db_, statements_, "INSERT INTO records (kind, key, parent, body) VALUES (?, ?, ?, ?)")
        .bind(1, row.kind)
        .bind(2, row.key)
        .bind(3, row.parent)
        .bind_blob(4, row.body)
        .step();
}

bool ServiceStore::insert_rows_locked(const std::vector<StoreRow>& rows, std::uint64_t applied_seq) const {
    const bool own = sqlite3_get_autocommit(db_) != 0;
    if (own && !run_cached(db_, statements_, "BEGIN IMMEDIATE")) return false;
    try {
        for (const StoreRow& row : rows) insert_row_locked(row);
        if (applied_seq != 0)
            Statement(db_, statements_, "INSERT OR REPLACE INTO write_log (id, applied) VALUES (1, ?)")
                .bind(1, static_cast<std::int64_t>(applied_seq))
                .step();
    } catch (const std::runtime_error&) {
        if (own) run_cached(db_, statements_, "ROLLBACK");
        return false;
    }
    if (!own || run_cached(db_, statements_, "COMMIT")) return true;
    run_cached(db_, statements_, "ROLLBACK");
    return false;
}

void ServiceStore::apply_logged_locked() const {
    if (!logged_ || sqlite3_get_autocommit(db_) == 0) return;
    if (!logged_->pending.empty()) {
        std::vector<StoreRow> rows;
        for (const LoggedWrite& write : logged_->pending)
            rows.insert(rows.end(), write.rows.begin(), write.rows.end());
        if (!insert_rows_locked(rows, logged_->pending.back().seq))
            throw std::runtime_error(std::string("store: ") + sqlite3_errmsg(db_));
        logged_->pending.clear();
    }
    if (logged_->log.size() > kLogKeptBytes || (logged_->holds_changed_rows && logged_->log.size() != 0)) {
        // Emptied, the log holds nothing the database does not: its records were applied.
        if (logged_->log.clear()) logged_->holds_changed_rows = false;
    }
}

void ServiceStore::changed_row_locked() const {
    if (!logged_ || sqlite3_changes(db_) == 0) return;
    logged_->holds_changed_rows = true;
    apply_logged_locked();
}

bool ServiceStore::put_logged(std::vector<StoreRow> rows) {
    std::lock_guard lock(mutex_);
    if (logged_) {
        LoggedWrite write{logged_->next_seq, std::move(rows)};
        if (logged_->log.append(write)) {
            for (const StoreRow& row : write.rows) note_key_locked(row);
            ++logged_->next_seq;
            logged_->pending.push_back(std::move(write));
            return true;
        }
        rows = std::move(write.rows);
    }
    // In memory, or a log that took nothing: into the database now, after what waits before it.
    try {
        apply_logged_locked();
    } catch (const std::runtime_error&) {
        return false;
    }
    return insert_rows_locked(rows, 0);
}

void ServiceStore::apply_logged() {
    std::lock_guard lock(mutex_);
    apply_logged_locked();
}

void ServiceStore::apply_logged_batch() {
    std::lock_guard lock(mutex_);
    if (logged_ && logged_->pending.size() >= kLoggedBatch) apply_logged_locked();
}

bool ServiceStore::in_transaction(const std::function<void()>& fill) {
    {
        std::lock_guard lock(mutex_);
        try {
            apply_logged_locked();
        } catch (const std::runtime_error&) {
            return false;
        }
        if (!exec(db_, "BEGIN IMMEDIATE")) return false;
    }
    bool filled = true;
    try {
        fill();
    } catch (const std::runtime_error&) {
        filled = false;
    }
    std::lock_guard lock(mutex_);
    if (!filled || !exec(db_, "COMMIT")) {
        exec(db_, "ROLLBACK");
        return false;
    }
    // Rows logged while the transaction was open follow it.
    try {
        apply_logged_locked();
    } catch (const std::runtime_error&) {
        // They stay logged for the next use of the store.
    }
    return true;
}

ServiceStore::~ServiceStore() {
    {
        std::lock_guard lock(mutex_);
        try {
            apply_logged_locked();
        } catch (const std::runtime_error&) {
            // They stay in the log, which the next open applies.
        }
    }
    for (const auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

void ServiceStore::clear() {
    std::lock_guard lock(mutex_);
    if (logged_) {
        logged_->pending.clear();
        logged_->log.clear();
    }
    if (sqlite3_exec(
            db_, "DELETE FROM records; DELETE FROM notice_settings; DELETE FROM refusals; DELETE FROM calls;",
            nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("store: ") + sqlite3_errmsg(db_));
}

void ServiceStore::refuse(const std::string& method, Refusal refusal) {
    std::lock_guard lock(mutex_);
    Statement(db_, statements_, "INSERT OR REPLACE INTO refusals (method, code, text) VALUES (?, ?, ?)")
        .bind(1, method)
        .bind(2, std::int64_t{refusal.code})
        .bind(3, refusal.text)
        .step();
}

void ServiceStore::allow(const std::string& method) {
    std::lock_guard lock(mutex_);
    Statement(db_, statements_, "DELETE FROM refusals WHERE method = ?").bind(1, method).step();
}

std::optional<Refusal> ServiceStore::admit_call(const std::string& method, const std::string& arguments) {
    std::lock_guard lock(mutex_);
    Statement(db_, statements_, "INSERT INTO calls (method, arguments) VALUES (?, ?)")
        .bind(1, method)
        .bind(2, arguments)
        .step();
    Statement query(db_, statements_, "SELECT code, text FROM refusals WHERE method = ?");
    query.bind(1, method);
    if (!query.step()) return std::nullopt;
    return Refusal{static_cast<std::int32_t>(query.number(0)), query.text(1)};
}

std::vector<StoredCall> ServiceStore::calls() const {
    std::lock_guard lock(mutex_);
    Statement query(db_, statements_, "SELECT method, arguments FROM calls ORDER BY seq");
    std::vector<StoredCall> found;
    while (query.step()) found.push_back({query.text(0), query.text(1)});
    return found;
}

std::vector<StoredCall> ServiceStore::calls_of(const std::string& method) const {
    std::lock_guard lock(mutex_);
    Statement query(db_, statements_, "SELECT method, arguments FROM calls WHERE method = ? ORDER BY seq");
    query.bind(1, method);
    std::vector<StoredCall> found;
    while (query.step()) found.push_back({query.text(0), query.text(1)});
    return found;
}

void ServiceStore::put_bytes(std::string_view kind, const std::string& key, const std::string& parent,
                             const std::string& bytes) {
    std::lock_guard lock(mutex_);
    apply_logged_locked();
    insert_row_locked({std::string(kind), key, parent, bytes});
}

void ServiceStore::erase(std::string_view kind, const std::string& key) {
    std::lock_guard lock(mutex_);
    apply_logged_locked();
    Statement(db_, statements_, "DELETE FROM records WHERE kind = ? AND key = ?")
        .bind(1, kind)
        .bind(2, key)
        .step();
    changed_row_locked();
}

std::size_t ServiceStore::rewrite_bodies(
    const std::function<std::optional<std::string>(const StoreRow&)>& change) {
    std::lock_guard lock(mutex_);
    apply_logged_locked();
    std::vector<std::pair<std::int64_t, std::string>> changed;
    {
        Statement query(db_, statements_, "SELECT seq, kind, key, parent, body FROM records ORDER BY seq");
        while (query.step())
            if (auto body = change({query.text(1), query.text(2), query.text(3), query.text(4)}))
                changed.emplace_back(query.number(0), std::move(*body));
    }
    if (changed.empty()) return 0;
    const bool own = sqlite3_get_autocommit(db_) != 0;
    if (own && !run_cached(db_, statements_, "BEGIN IMMEDIATE")) throw std::runtime_error("store: no transaction");
    try {
        for (const auto& [seq, body] : changed)
            Statement(db_, statements_, "UPDATE records SET body = ? WHERE seq = ?").bind_blob(1, body).bind(2, seq).step();
        if (own && !run_cached(db_, statements_, "COMMIT")) throw std::runtime_error("store: the rewrite was not kept");
    } catch (const std::runtime_error&) {
        if (own) run_cached(db_, statements_, "ROLLBACK");
        throw;
    }
    if (logged_) logged_->holds_changed_rows = true;
    apply_logged_locked();
    return changed.size();
}

bool ServiceStore::replace_bytes(std::string_view kind, const std::string& key, const std::string& bytes) {
    std::lock_guard lock(mutex_);
    apply_logged_locked();
    Statement(db_, statements_, "UPDATE records SET body = ? WHERE kind = ? AND key = ?")
        .bind_blob(1, bytes)
        .bind(2, kind)
        .bind(3, key)
        .step();
    const bool changed = sqlite3_changes(db_) > 0;
    changed_row_locked();
    return changed;
}

std::optional<std::string> ServiceStore::find_bytes(std::string_view kind, const std::string& key) const {
    std::lock_guard lock(mutex_);
    apply_logged_locked();
    Statement query(db_, statements_,
                    "SELECT body FROM records WHERE kind = ? AND key = ? ORDER BY seq LIMIT 1");
    query.bind(1, kind).bind(2, key);
    if (!query.step()) return std::nullopt;
    return query.text(0);
}

std::vector<std::string> ServiceStore::list_bytes(std::string_view kind,
                                                  const std::optional<std::string>& parent) const {
    std::lock_guard lock(mutex_);
    apply_logged_locked();
    Statement query(db_, statements_,
                    parent ? "SELECT body FROM records WHERE kind = ? AND parent = ? ORDER BY seq"
                           : "SELECT body FROM records WHERE kind = ? ORDER BY seq");
    query.bind(1, kind);
    if (parent) query.bind(2, *parent);
    std::vector<std::string> found;
    while (query.step()) found.push_back(query.text(0));
    return found;
}

void ServiceStore::add_notice_setting(std::int32_t owner, const NoticeSetting& setting) {
    std::lock_guard lock(mutex_);
    Statement(
        db_, statements_,
        "INSERT INTO notice_settings (owner, group_number, action_type, notify_state) VALUES (?, ?, ?, ?)")
        .bind(1, std::int64_t{owner})
        .bind(2, std::int64_t{setting.group_number})
        .bind(3, std::int64_t{setting.action_type})
        .bind(4, std::int64_t{setting.notify_state})
        .step();
}

std::vector<NoticeSetting> ServiceStore::notice_settings(std::int32_t owner) const {
    std::lock_guard lock(mutex_);
    Statement query(
        db_, statements_,
        "SELECT group_number, action_type, notify_state FROM notice_settings WHERE owner = ? ORDER BY seq");
    query.bind(1, std::int64_t{owner});
    std::vector<NoticeSetting> found;
    while (query.step())
        found.push_back({static_cast<std::int32_t>(query.number(0)),
                         static_cast<std::int16_t>(query.number(1)),
                         static_cast<std::int16_t>(query.number(2))});
    return found;
}

void ServiceStore::set_notice_state(std::int32_t group_number, std::int16_t action_type, std::int32_t state) {
    std::lock_guard lock(mutex_);
    Statement update(db_, statements_,
                     "UPDATE notice_settings SET notify_state = ? WHERE owner = ? AND group_number = ? AND "
                     "action_type = ?");
    update.bind(1, std::int64_t{state})
        .bind(2, std::int64_t{group_number})
        .bind(3, std::int64_t{group_number});
    update.bind(4, std::int64_t{action_type}).step();
    if (sqlite3_changes(db_) > 0) return;
    Statement(
        db_, statements_,
        "INSERT INTO notice_settings (owner, group_number, action_type, notify_state) VALUES (?, ?, ?, ?)")
        .bind(1, std::int64_t{group_number})
        .bind(2, std::int64_t{group_number})
        .bind(3, std::int64_t{action_type})
        .bind(4, std::int64_t{state})
        .step();
}

}  // namespace loopback
