#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

typedef struct sqlite3 sqlite3;

namespace parlo::sqlite {

class SQLiteDB;
class SQLiteDB_stmt;
class SQLiteHook;
class Statement;

// What the end of a transaction level did.
enum class CommitOutcome {
    Committed,      // the outermost level committed
    RolledBack,     // the outermost level rolled back: an inner level had been rolled back
    LevelReleased,  // an inner level ended; the outermost one decides
    NoTransaction,  // there was no level to end
};

// One open database file. Transactions nest: only the outermost begin and end reach SQLite,
// and the thread that begins the outermost level holds the connection lock until it ends.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    static constexpr std::chrono::milliseconds kBusyTimeout{15000};

    // Opens (or creates) `fileName` (UTF-8). With a key the file is encrypted (cipherdb); without
    // one (null or length 0) it is a plain SQLite file. Throws SqlException when it cannot open.
    static std::shared_ptr<Connection> Connect(const std::string& fileName, const void* key, int keyLength,
                                               std::chrono::milliseconds busyTimeout = kBusyTimeout);
    virtual ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // How an inner level's rollback acts. `Shared`: it marks the whole transaction for rollback.
    // `OwnRollback`: a savepoint, whose rollback takes back only what was done since it began.
    enum class Level { Shared, OwnRollback };

    // 0 after an outermost "begin", else the new depth. A failing "begin" gives its level back.
    int begin(Level level = Level::Shared);
    // Ends one level; true, also when the outermost level had to roll back (see `outcome`).
    // A failing "commit" throws and keeps the level for the caller's rollback.
    bool commit(CommitOutcome* outcome = nullptr);
    // Ends one level; inside a nested transaction a `Shared` level marks the whole transaction
    // for rollback (unless a level of its own rollback around it rolls back), an `OwnRollback`
    // level takes back its own changes and leaves the rest to the outer levels.
    void rollback();
    // Waits for calls of other threads on the handle, then closes it. Throws (and keeps the
    // handle) while statements of it are alive.
    void close();
    // Like close, but statements still alive do not keep the handle: no call reaches it from now
    // on, and SQLite frees it together with the last of them.
    void closeLeavingStatements();
    std::shared_ptr<Statement> compileSQL(const char* sql);
    // Like compileSQL, for statements run again and again with other values: the prepared
    // statement goes back to the connection (reset, unbound) when its last holder lets go, and the
    // next call with the same text takes it instead of preparing again. Never for texts that
    // carry values (ids, keywords): each text is kept until the connection closes.
    std::shared_ptr<Statement> compileCachedSQL(const char* sql);
    void setHook(SQLiteHook* hook);
    int lock();
    int unlock();
    // Threads waiting in `lock` while another thread holds it: what tests wait on to know a
    // thread stands in line for the connection.
    int waiting() const { return waiting_.load(); }

    // The SQLite handle, for calls this layer does not wrap; null after close.
    sqlite3* handle() const;

private:
    explicit Connection(std::shared_ptr<SQLiteDB> database);
    // Runs "begin", "commit" or "rollback"; a failure is logged under `function`, the caller.
    void runTransactionSql(sqlite3* handle, const char* sql, bool throwOnFailure, const char* function);
    bool holdsLock() const { return owner_.load() == std::this_thread::get_id(); }
    // Whether the innermost open level is a savepoint; under the lock.
    bool innermostHasOwnRollback() const { return !ownLevels_.empty() && ownLevels_.back() == depth_; }
    // Ends the innermost level, a savepoint: "release", or "rollback to" and "release".
    void endOwnLevel(sqlite3* handle, bool rollBack);
    void closeHandle(bool leavingStatements);

    // Prepared statements not in use, by their text, found without a copy of it. A statement in
    // use keeps its entry (text and node) and hands it back whole: a cached statement's lease
    // allocates neither.
    struct SqlHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view sql) const { return std::hash<std::string_view>{}(sql); }
    };
    using IdleStatements =
        std::unordered_multimap<std::string, std::shared_ptr<SQLiteDB_stmt>, SqlHash, std::equal_to<>>;

    std::shared_ptr<SQLiteDB_stmt> prepare(const char* sql);
    void giveBack(IdleStatements::node_type entry);

    SQLiteDB* sqliteDB_;
    std::shared_ptr<SQLiteDB> sharedDB_;
    std::recursive_mutex mutex_;
    std::atomic<int> depth_{0};
    // The depths of the open savepoint levels, innermost last; only the lock's holder touches it.
    std::vector<int> ownLevels_;
    // Set when a `Shared` inner level rolled back: how many savepoints enclosed the outermost
    // such level. The outermost commit turns into a rollback while it is set.
    std::optional<std::size_t> rollbackPendingWithin_;
    std::atomic<std::thread::id> owner_{};
    std::atomic<int> waiting_{0};
    std::mutex idleMutex_;
    IdleStatements idle_;
    bool closing_ = false;  // no statement comes back once a close began
};

}  // namespace parlo::sqlite
