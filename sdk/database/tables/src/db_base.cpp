/*
 * Opens one SQLite file per user id, keyed with a passphrase, and gives the table classes their
 * statements, transactions and stored settings on it. initDB closes the previous user's file,
 * opens the new one, creates the tables and only then prepares the statements of the update hook,
 * an order the hook depends on. Callers share one connection through a pointer copied under a
 * mutex, so a connection in use outlives its replacement. compileSQL reports a closed database by
 * throwing, and most helpers here turn that and SQL errors into false, null or a default.
 */
#include "parlo_tables/db_base.h"

#include <algorithm>
#include <cctype>
#include <sqlite3.h>
#include <utility>

#include "parlo_base/config_mgr.h"
#include "parlo_core/crypt.h"
#include "parlo_core/log.h"
#include "parlo_database/full_text_leaves.h"
#include "parlo_database/sql_exception.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "parlo_tables/auto_transaction.h"
#include "sql_error_text.h"
#include "winport/user_secret.h"

namespace parlo::database {
namespace {

// Both protect local files only: random per user, kept where only the user can read them.
constexpr char nameSaltSecret[] = "parlo-db-name.salt";
constexpr char passphraseKeySecret[] = "parlo-db-pass.key";

// A missing secret comes back as the empty text. makeDatabaseFile and passphraseFor pass that on
// as an empty result, and openDB refuses to open on either.
std::string secret(const char* name, std::size_t hexChars) {
    auto value = winport::user_secret(name, hexChars);
    if (!value) {
        PARLO_LOGE << "user secret unavailable: " << name;
        return {};
    }
    return *value;
}

std::mutex beforeHookStatementsMutex;
std::function<void(const DBBase&)> beforeHookStatements;

// The callback is copied under the mutex and called outside it, so it may itself call
// setBeforeHookStatements without a deadlock.
void callBeforeHookStatements(const DBBase& db) {
    std::function<void(const DBBase&)> call;
    {
        std::lock_guard lock(beforeHookStatementsMutex);
        call = beforeHookStatements;
    }
    if (call) call(db);
}

}  // namespace

DBBase::~DBBase() = default;

void DBBase::setBeforeHookStatements(std::function<void(const DBBase&)> call) {
    std::lock_guard lock(beforeHookStatementsMutex);
    beforeHookStatements = std::move(call);
}

// Derived hooks call this first, so with no open database the exception leaves before they touch
// their prepared statements.
void DBBase::onPreUpdate(sqlite::IHookApi&, int, const char*, std::int64_t, std::int64_t) {
    if (!checkDB()) throw sqlite::SqlException(sqlite::kNoHandleCode, sqlite::kNoHandleMessage);
}

void DBBase::onUpdate(sqlite::IHookApi&, int, const char*, std::int64_t) {
    if (!checkDB()) throw sqlite::SqlException(sqlite::kNoHandleCode, sqlite::kNoHandleMessage);
}

// With user 5 open, initDB(5) answers true at once, while initDB(7) closes 5's file and opens 7's.
// If that open fails, uid_ is already 7 but ready_ is false, so the next initDB(7) tries again.
// When given, `usable` gets the answer once on each path; after a successful open it runs with the
// connection lock held and before the hook's statements exist, so it should not wait for another
// thread that writes.
bool DBBase::initDB(std::uint32_t uid, const std::function<void(bool)>& usable) {
    const auto answer = [&usable](bool open) {
        if (usable) usable(open);
        return open;
    };
    // A database whose open failed is tried again rather than taken as open for its user.
    if (uid == uid_ && (ready_ || uid == 0)) return answer(true);
    PARLO_LOGI << "old uid=" << uid_ << ", new uid=" << uid;
    if (uid_ != 0) closeDB();
    ready_.exchange(false);
    uid_ = uid;
    if (!openDB()) return answer(false);
    // Held until the hook's statements are ready: another thread's write on the new connection
    // runs the hook, which reads them.
    const std::shared_ptr<sqlite::Connection> connection = getConnection();
    connection->lock();
    // Set before createTables, which needs it: checkDB and compileSQL refuse to work while it is
    // false. The lock taken above keeps other threads' writes out until the setup is complete.
    ready_.exchange(true);
    const bool created = answer(createTables());
    if (created) {
        callBeforeHookStatements(*this);
        // Comes after the tables exist, because SQLite resolves table names when it compiles a
        // statement.
        prepareHookStatements();
    }
    connection->unlock();
    return created;
}

bool DBBase::openDB() {
    // Named once: the name reads the salt and logs its line.
    const std::string name = getDatabaseName();
    const std::string passphrase = passphraseFor(name);
    // Either is empty when its secret could not be read. Stopping here keeps a file from being
    // created under a wrong name or without a key.
    if (name.empty() || passphrase.empty()) return false;
    const std::string path = manager::configMgr.getUserPath(uid_, manager::ConfigMgr::databaseFolder) + name;
    try {
        auto connection =
            sqlite::Connection::Connect(path, passphrase.data(), static_cast<int>(passphrase.size()));
        // Set before the connection is published below, so no write made through getConnection()
        // can miss the hook.
        connection->setHook(this);
        std::shared_ptr<sqlite::Connection> earlier;  // let go after the lock, by the last call using it
        {
            std::lock_guard lock(connectionMutex_);
            earlier = std::exchange(connection_, std::move(connection));
        }
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " path=" << path;
        return false;
    }
}

// Brings the version row and the schema up to date. If the current version is 3, a stored 0
// inserts 3, a stored 2 runs onDatabaseUpdate(2, 3) and saves 3 only when that returns true, and a
// stored 3 or 4 changes nothing. A statement of the create list that fails is logged and the
// result is still true; false means a closed database, no `global_config`, or an exception.
bool DBBase::createTables() {
    if (!checkDB()) return false;
    // One transaction covers the version row, the update step and the create list; it commits when
    // this scope ends.
    AutoTransaction transaction(this);
    try {
        if (!execSql("CREATE TABLE IF NOT EXISTS `global_config` (`key` TEXT UNIQUE, `value` TEXT);")) {
            PARLO_LOGE << "create db table global_config failed!!!!";
            return false;
        }
        const int stored = getDBVersion();
        const int current = getCurrentVersion();
        if (stored <= 0) {
            auto statement = compileSQL("insert into global_config values('__db_version_', ?)");
            statement->bind(1, current);
            if (statement->execDML() == 0) PARLO_LOGE << "insert db version error.";
        } else if (stored < current) {
            // Runs before the create list below, so an update step sees the tables as the older
            // file left them and cannot count on tables or indexes added since.
            if (onDatabaseUpdate(stored, current)) {
                auto statement = compileSQL("update global_config set value=? where key='__db_version_'");
                statement->bind(1, current);
                if (statement->execDML() == 0) PARLO_LOGE << "save db version failed.";
            } else {
                PARLO_LOGE << getDatabaseName() << " database update failed!!!";
            }
        }
        for (const std::string& sql : getCreateSqls())
            if (!execSql(sql)) PARLO_LOGE << "create db failed!!!! sql: " << sql;
        if (const int rc = sqlite::fitFullTextLeaves(getConnection()->handle()); rc != SQLITE_OK)
            PARLO_LOGE << "full-text leaf size not set, rc=" << rc;
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

bool DBBase::closeDB() {
    PARLO_LOGI << "file=" << getDatabaseName();
    // A database that is not open counts as closed, so calling this twice succeeds.
    if (!checkDB()) return true;
    // Connection::close waits for calls in progress only: a transaction of another thread
    // between two calls would be cut off and rolled back. Its lock keeps the close behind it.
    const std::shared_ptr<sqlite::Connection> connection = getConnection();
    connection->lock();
    uid_ = 0;
    // Dropped under the connection lock, so no other thread's write can be inside the hook that
    // reads them.
    releaseHookStatements();
    try {
        // A task may still hold a statement it compiled before the close: the database goes out
        // of use all the same, so nothing it runs later reaches this file or one opened again
        // at its path. Ends the levels this thread holds, the one taken above included.
        connection->closeLeavingStatements();
    } catch (const sqlite::SqlException& e) {
        // Needed on the failure path only, as a successful close has already ended this level.
        connection->unlock();
        PARLO_LOGE << e << " file=" << getDatabaseName();
        return false;
    }
    ready_.exchange(false);
    return true;
}

// The mutex covers just the copy of the pointer. The caller's copy keeps the connection object
// alive even if another open replaces it meanwhile.
std::shared_ptr<sqlite::Connection> DBBase::getConnection() const {
    std::lock_guard lock(connectionMutex_);
    return connection_;
}

bool DBBase::checkDB() const {
    if (ready_ && getConnection()) return true;
    PARLO_LOGE << "the database is initialized? " << getDatabaseName();
    return false;
}

// Throws instead of returning null, so callers handle a closed database and an SQL error in the
// same catch block.
std::shared_ptr<sqlite::Statement> DBBase::compileSQL(const std::string& sql) {
    const auto connection = getConnection();
    if (!ready_ || !connection) {
        PARLO_LOGE << " sql=" << sql;
        throw sqlite::SqlException(sqlite::kNoHandleCode, sqlite::kNoHandleMessage);
    }
    return connection->compileSQL(sql.c_str());
}

std::shared_ptr<sqlite::Statement> DBBase::compileCachedSQL(const char* sql) {
    const auto connection = getConnection();
    if (!ready_ || !connection) {
        PARLO_LOGE << " sql=" << sql;
        throw sqlite::SqlException(sqlite::kNoHandleCode, sqlite::kNoHandleMessage);
    }
    return connection->compileCachedSQL(sql);
}

bool DBBase::execSql(const std::string& sql) {
    if (!isDbOpen()) return false;
    try {
        // As a write: the connection lock comes before SQLite's own mutex, so a hook's nested
        // write cannot wait for a transaction of another thread while holding that mutex.
        compileSQL(sql)->execDML();
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " sql=" << sql;
        return false;
    }
}

// Returns 0 for a closed database, a missing row and an SQL error alike; createTables takes 0 as a
// file that has no version yet. The column is TEXT, so SQLite stores the bound number as text and
// getInt converts it back.
int DBBase::getDBVersion() {
    if (!isDbOpen()) return 0;
    try {
        auto result = compileSQL("select value from 'global_config' where key='__db_version_'")->query();
        return result->eof() ? 0 : result->getInt(0);
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return 0;
    }
}

namespace {

// `type` is joined into the SQL because the two callers below pass fixed words, while the name is
// bound and may hold quotes. Virtual tables are listed in sqlite_master as 'table' too, so
// isTableExists finds the full-text ones.
bool objectExists(DBBase& database, const char* type, const std::string& name) {
    if (!database.isDbOpen()) return false;
    try {
        auto statement = database.compileSQL(std::string("select count(*) from sqlite_master where type='") +
                                             type + "' and name=?");
        statement->bind(1, name);
        auto result = statement->query();
        return !result->eof() && result->getInt(0) > 0;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " name=" << name;
        return false;
    }
}

}  // namespace

bool DBBase::isTableExists(const std::string& name) {
    return objectExists(*this, "table", name);
}

bool DBBase::isIndexExists(const std::string& name) {
    return objectExists(*this, "index", name);
}

// Hands back the connection it began on, so the matching commit or rollback reaches that same one
// even if the database has been opened again in between. Null means that no level was begun and
// none must be ended.
std::shared_ptr<sqlite::Connection> DBBase::beginTransaction(sqlite::Connection::Level level) {
    auto connection = getConnection();
    if (!isDbOpen() || !connection) return nullptr;
    try {
        connection->begin(level);
        return connection;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return nullptr;
    }
}

// False leaves the level for the caller to end, which AutoTransaction::commit does with a
// rollback.
bool DBBase::commitTransaction(sqlite::Connection& connection, sqlite::CommitOutcome* outcome) {
    try {
        return connection.commit(outcome);
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

bool DBBase::rollbackTransaction(sqlite::Connection& connection) {
    try {
        connection.rollback();
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

// The default also stands in for a closed database and an SQL error, so a caller cannot tell these
// from a key never saved.
std::string DBBase::readConfigByString(const std::string& key, const std::string& defaultValue) {
    if (!isDbOpen()) return defaultValue;
    try {
        auto statement = compileSQL("select value from 'global_config' where key=?;");
        statement->bind(1, key);
        auto result = statement->query();
        if (result->eof() || result->getColumnType(0) == 0) return defaultValue;
        return result->getString(0);
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " key=" << key;
        return defaultValue;
    }
}

// An empty stored value counts as missing and gives the default. Other text goes through atoi, so
// "12ab" reads as 12 and "abc" as 0, not as the default.
int DBBase::readConfigByInt(const std::string& key, int defaultValue) {
    const std::string text = readConfigByString(key, "");
    return text.empty() ? defaultValue : std::atoi(text.c_str());
}

bool DBBase::saveConfig(const std::string& key, const std::string& value) {
    if (!isDbOpen()) return false;
    try {
        // `key` is UNIQUE, so replace removes an earlier row of the same key and the table keeps
        // one value for each.
        auto statement = compileSQL("replace into 'global_config' values(?, ?);");
        statement->bind(1, key);
        statement->bind(2, value);
        if (statement->execDML() > 0) return true;
        PARLO_LOGE << " key=" << key << " value=" << value << " save failed!!";
        return false;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " key=" << key;
        return false;
    }
}

// The null check comes first because building a std::string from a null pointer is undefined. The
// number is kept as decimal text: 7 is stored as "7", which readConfigByInt turns back into 7.
bool DBBase::saveConfig(const char* key, int value) {
    return key != nullptr && saveConfig(std::string(key), std::to_string(value));
}

bool DBBase::saveConfig(const char* key, unsigned long long value) {
    return key != nullptr && saveConfig(std::string(key), std::to_string(value));
}

// For user 42 the hashed text is the stem followed by "42.db", and the prefix goes in front of the
// hash. An empty hash stays empty, without the prefix, since openDB tests for that.
std::string DBBase::getDatabaseName() const {
    const std::string file = makeDatabaseFile(stem_ + std::to_string(uid_.load()) + ".db");
    return file.empty() ? file : prefix_ + file;
}

// The same name and salt give the same file on each run. With another salt the result differs, and
// the user's existing file would no longer be found.
std::string DBBase::makeDatabaseFile(const std::string& name) {
    const std::string salt = secret(nameSaltSecret, 32);
    if (salt.empty()) return {};
    const std::string salted = name + salt;
    std::string file = common::Crypt::MD5_Hex(salted.data(), salted.size(), true);
    PARLO_LOGI << "name=" << name << ", file=" << file;
    return file;
}

std::string DBBase::makeDatabaseKey() const {
    return passphraseFor(getDatabaseName());
}

// Derived from the file name, so each file has its own passphrase and a renamed file no longer
// matches its own.
std::string DBBase::passphraseFor(const std::string& name) {
    if (name.empty()) return {};
    std::string key = secret(passphraseKeySecret, 16);
    if (key.empty()) return {};
    // The 16 characters are used directly as the 16 key bytes of AES-128, not decoded from hex, so
    // their case matters: without this step the passphrase would change and existing files would
    // not open.
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::toupper(c); });
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    std::vector<unsigned char> encrypted;
    if (!common::Crypt::AES_Encrypt_CBC_128(encrypted, name.data(), static_cast<uint32_t>(name.size()),
                                            keyBytes, keyBytes))
        return {};
    return common::Crypt::MD5_Hex(encrypted.data(), encrypted.size(), true);
}

}  // namespace parlo::database
