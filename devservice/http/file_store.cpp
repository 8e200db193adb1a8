#include "peers/loopback/file_store.h"

#include <openssl/evp.h>
#include <sqlite3.h>
#include <stdexcept>

namespace peers::loopback {
namespace {

constexpr const char* schema = R"sql(
CREATE TABLE files (md5 TEXT PRIMARY KEY, name TEXT NOT NULL, bytes BLOB NOT NULL);
CREATE TABLE uploads (key TEXT PRIMARY KEY, md5 TEXT NOT NULL, name TEXT NOT NULL,
                      file_length INTEGER NOT NULL, received BLOB NOT NULL);
)sql";

// One prepared statement, bound by position (from 1) and finalised when it goes.
class statement {
public:
    statement(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) fail();
    }
    ~statement() { sqlite3_finalize(statement_); }
    statement(const statement&) = delete;
    statement& operator=(const statement&) = delete;

    statement& bind(int index, const std::string& bytes) {
        // Blobs keep every byte; the columns read them back as bytes.
        if (sqlite3_bind_blob(statement_, index, bytes.data(), static_cast<int>(bytes.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            fail();
        return *this;
    }
    statement& bind(int index, int64_t number) {
        if (sqlite3_bind_int64(statement_, index, number) != SQLITE_OK) fail();
        return *this;
    }
    bool step() {
        const int status = sqlite3_step(statement_);
        if (status == SQLITE_ROW) return true;
        if (status != SQLITE_DONE) fail();
        return false;
    }
    int64_t number(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string bytes(int column) const {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, column));
        return data ? std::string(data, static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                    : std::string();
    }

private:
    [[noreturn]] void fail() const {
        throw std::runtime_error(std::string("file store: ") + sqlite3_errmsg(db_));
    }

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

}  // namespace

std::string md5_hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 15];
    }
    return hex;
}

file_store::file_store() {
    if (sqlite3_open(":memory:", &db_) != SQLITE_OK ||
        sqlite3_exec(db_, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        const std::string error = sqlite3_errmsg(db_);
        sqlite3_close(db_);
        throw std::runtime_error("file store: " + error);
    }
}

file_store::~file_store() {
    sqlite3_close(db_);
}

std::string file_store::put(const std::string& name, const std::string& bytes) {
    const std::string md5 = md5_hex(bytes);
    std::lock_guard guard(mutex_);
    statement(db_, "INSERT OR REPLACE INTO files (md5, name, bytes) VALUES (?, ?, ?)")
        .bind(1, md5)
        .bind(2, name)
        .bind(3, bytes)
        .step();
    return md5;
}

std::optional<stored_file> file_store::find(const std::string& md5) const {
    std::lock_guard guard(mutex_);
    statement query(db_, "SELECT rowid, name, bytes FROM files WHERE md5 = ?");
    query.bind(1, md5);
    if (!query.step()) return std::nullopt;
    const std::string name = query.bytes(1);
    return stored_file{name, query.bytes(2), "f" + std::to_string(query.number(0)) + "|" + name};
}

void file_store::begin_upload(const std::string& key, const open_upload& identity) {
    std::lock_guard guard(mutex_);
    statement(db_,
              "INSERT OR REPLACE INTO uploads (key, md5, name, file_length, received) VALUES (?, ?, ?, ?, ?)")
        .bind(1, key)
        .bind(2, identity.md5)
        .bind(3, identity.name)
        .bind(4, static_cast<int64_t>(identity.file_length))
        .bind(5, std::string())
        .step();
}

std::optional<open_upload> file_store::upload(const std::string& key) const {
    std::lock_guard guard(mutex_);
    statement query(db_, "SELECT md5, name, file_length, received FROM uploads WHERE key = ?");
    query.bind(1, key);
    if (!query.step()) return std::nullopt;
    return open_upload{query.bytes(0), query.bytes(1), static_cast<uint64_t>(query.number(2)),
                       query.bytes(3)};
}

void file_store::append(const std::string& key, const std::string& bytes) {
    std::lock_guard guard(mutex_);
    statement read(db_, "SELECT received FROM uploads WHERE key = ?");
    read.bind(1, key);
    if (!read.step()) return;
    statement(db_, "UPDATE uploads SET received = ? WHERE key = ?")
        .bind(1, read.bytes(0) + bytes)
        .bind(2, key)
        .step();
}

void file_store::end_upload(const std::string& key) {
    std::lock_guard guard(mutex_);
    statement(db_, "DELETE FROM uploads WHERE key = ?").bind(1, key).step();
}

}  // namespace peers::loopback
