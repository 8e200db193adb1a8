/*
 * Stores files under the MD5 of their bytes: the bytes lie in `objects`, and a SQLite row for each
 * holds its name, size and picture details. Bytes arrive whole through `put`, or in pieces through
 * `begin_upload`, `append` and `keep_upload`, which checks length and digest before the file moves
 * out of `partial`. Once the store is constructed, the methods that use the table or the upload
 * map lock `mutex_`; the helpers `row` and `insert` rely on their caller holding it. Failures of
 * SQLite surface as exceptions, while `open` turns those of construction into an error text.
 */
#include "peers/loopback/file_store.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <stdexcept>
#include <system_error>

namespace peers::loopback {
namespace {

namespace fs = std::filesystem;

// `IF NOT EXISTS` lets an existing files.db be opened again with its rows kept. The defaults let
// `insert` leave out the last two columns.
constexpr const char* schema = R"sql(
CREATE TABLE IF NOT EXISTS files (md5 TEXT PRIMARY KEY, name TEXT NOT NULL, size INTEGER NOT NULL,
                                  picture TEXT NOT NULL DEFAULT '', thumbnail TEXT NOT NULL DEFAULT '');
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

    statement& bind(int index, const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so a temporary string may go before
        // `step` runs.
        if (sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT) != SQLITE_OK)
            fail();
        return *this;
    }
    statement& bind(int index, int64_t number) {
        if (sqlite3_bind_int64(statement_, index, number) != SQLITE_OK) fail();
        return *this;
    }
    // True means a row is ready to read, false that the statement has finished. One call carries
    // out a whole INSERT or UPDATE, which is why those callers drop the result.
    bool step() {
        const int status = sqlite3_step(statement_);
        if (status == SQLITE_ROW) return true;
        if (status != SQLITE_DONE) fail();
        return false;
    }
    int64_t number(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string text(int column) const {
        // Columns count from 0, though `bind` counts from 1. The text is fetched before its byte
        // count, so the count belongs to the converted text; a NULL column becomes an empty
        // string.
        const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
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

// The high half of each byte comes first: 0xa7 gives "a7". A 16-byte MD5 thus gives the 32
// lowercase characters that `is_md5_text` accepts.
std::string hex_of(const unsigned char* digest, unsigned int length) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned int i = 0; i < length; ++i) {
        hex += digits[digest[i] >> 4];
        hex += digits[digest[i] & 15];
    }
    return hex;
}

// Hands `take` the file's bytes block by block; false when it cannot be read. A download's answer
// waits for its whole file: read a byte at a time, a 20 MiB file kept it waiting seconds in a
// sanitizer build, past the time a client waits for a first byte.
bool read_blocks(const fs::path& path, const std::function<void(const char*, size_t)>& take) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    char block[65536];
    while (file) {
        // The last block is usually short, and such a read fails the stream though it delivered
        // bytes, so `gcount` decides. A 100000-byte file gives blocks of 65536 and 34464; an empty
        // file never calls `take` and still counts as read.
        file.read(block, sizeof block);
        if (file.gcount() > 0) take(block, static_cast<size_t>(file.gcount()));
    }
    return !file.bad();
}

// The MD5 of a file's bytes; empty when it cannot be read.
std::string md5_of_file(const fs::path& path) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1) return {};
    if (!read_blocks(path, [&](const char* data, size_t size) { EVP_DigestUpdate(context.get(), data, size); }))
        return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context.get(), digest, &length);
    return hex_of(digest, length);
}

std::string read_all(const fs::path& path) {
    std::string bytes;
    // The result of the read is dropped, so a missing file gives an empty string. `find` notices
    // this by comparing size and digest.
    read_blocks(path, [&](const char* data, size_t size) { bytes.append(data, size); });
    return bytes;
}

// Writes the bytes to a temporary file beside `path`, then renames it there.
bool write_replacing(const fs::path& path, const std::string& bytes) {
    // Being in the same folder keeps the rename within one file system, where it replaces the
    // target in one step: a reader meets the old file or the new one, never half of one.
    const fs::path partial = path.string() + ".writing";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The stream buffers, so a full disk may show only at the flush. Leaving the block closes
        // the file before it is renamed.
        if (!file.flush()) return false;
    }
    std::error_code error;
    fs::rename(partial, path, error);
    return !error;
}

fs::path fresh_temporary_folder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/devservice-files-XXXXXX";
    // `mkdtemp` creates the folder and writes its unique ending over the X characters in place, so
    // it needs a string it can change.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("file store: no temporary folder");
    return pattern;
}

}  // namespace

std::string md5_hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    return hex_of(digest, length);
}

bool is_md5_text(const std::string& text) {
    if (text.size() != 32) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

file_store::file_store() : root_(fresh_temporary_folder()), temporary_(true) {
    open_root();
}

file_store::file_store(const fs::path& root) : root_(root) {
    open_root();
}

std::unique_ptr<file_store> file_store::open(const fs::path& root, std::string& error) {
    try {
        return std::make_unique<file_store>(root);
    } catch (const std::exception& failure) {
        error = failure.what();
        return nullptr;
    }
}

void file_store::open_root() {
    std::error_code error;
    // Uploads under way do not outlive the process that received them.
    fs::remove_all(root_ / "partial", error);
    for (const char* folder : {"objects", "partial"}) {
        fs::create_directories(root_ / folder, error);
        if (error)
            throw std::runtime_error("file store: " + (root_ / folder).string() + ": " + error.message());
    }
    if (sqlite3_open((root_ / "files.db").c_str(), &db_) != SQLITE_OK ||
        sqlite3_exec(db_, schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. The message belongs to that
        // handle, so it is copied before the close; closing here matters because the destructor
        // does not run after a constructor throws.
        const std::string reason = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("file store: " + reason);
    }
}

file_store::~file_store() {
    // The database lies inside `root_`, so it is closed before a temporary root is deleted.
    sqlite3_close(db_);
    if (temporary_) {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
}

// `row` calls this function while `mutex_` is held, so it should be quick and must not call back
// into the store.
void file_store::set_download_url(std::function<std::string(const std::string&)> url_of) {
    std::lock_guard guard(mutex_);
    url_of_ = std::move(url_of);
}

fs::path file_store::object_path(const std::string& md5) const {
    return root_ / "objects" / md5;
}

fs::path file_store::partial_path(const std::string& key) const {
    // The key holds header values a client chose: only its digest names a file.
    return root_ / "partial" / md5_hex(key);
}

void file_store::insert(const std::string& md5, const std::string& name, uint64_t size) {
    // Replacing deletes the old row first, so storing the same bytes again takes the new name and
    // resets picture and thumbnail to empty. `set_picture` therefore has to come after the insert.
    statement(db_, "INSERT OR REPLACE INTO files (md5, name, size) VALUES (?, ?, ?)")
        .bind(1, md5)
        .bind(2, name)
        .bind(3, static_cast<int64_t>(size))
        .step();
}

std::string file_store::put(const std::string& name, const std::string& bytes) {
    const std::string md5 = md5_hex(bytes);
    std::lock_guard guard(mutex_);
    // The bytes go in before the row, so a failed write throws without leaving a new row that
    // points at nothing.
    if (!write_replacing(object_path(md5), bytes))
        throw std::runtime_error("file store: cannot write " + md5);
    insert(md5, name, bytes.size());
    return md5;
}

std::optional<stored_file> file_store::row(const std::string& md5) const {
    // Refusing anything but 32 lowercase hex digits here also means that `find` builds a path only
    // from such a name, never from text holding a slash or dots.
    if (!is_md5_text(md5)) return std::nullopt;
    statement query(db_, "SELECT name, size, picture, thumbnail FROM files WHERE md5 = ?");
    query.bind(1, md5);
    if (!query.step()) return std::nullopt;
    stored_file file{md5,           query.text(0), static_cast<uint64_t>(query.number(1)), {}, {},
                     query.text(2), query.text(3)};
    file.reference = (url_of_ ? url_of_(md5) : md5) + "|" + file.name;
    return file;
}

std::optional<stored_file> file_store::describe(const std::string& md5) const {
    std::lock_guard guard(mutex_);
    return row(md5);
}

std::optional<stored_file> file_store::find(const std::string& md5) const {
    std::lock_guard guard(mutex_);
    auto file = row(md5);
    if (!file) return std::nullopt;
    file->bytes = read_all(object_path(md5));
    // A row alone is not enough: an object that is gone, cut short or altered is reported as not
    // found. `describe` skips this check and reads no bytes.
    if (file->bytes.size() != file->size || md5_hex(file->bytes) != md5) return std::nullopt;
    return file;
}

void file_store::set_picture(const std::string& md5, const std::string& format,
                             const std::string& thumbnail) {
    std::lock_guard guard(mutex_);
    statement(db_, "UPDATE files SET picture = ?, thumbnail = ? WHERE md5 = ?")
        .bind(1, format)
        .bind(2, thumbnail)
        .bind(3, md5)
        .step();
}

void file_store::begin_upload(const std::string& key, const open_upload& identity) {
    std::lock_guard guard(mutex_);
    // The first chunk makes the file: an existence check alone leaves nothing on disk.
    std::error_code ignored;
    // `append` adds to whatever the file holds, so bytes left from an earlier upload with this key
    // must go first.
    fs::remove(partial_path(key), ignored);
    uploads_[key] = identity;
    uploads_[key].received = 0;
}

std::optional<open_upload> file_store::upload(const std::string& key) const {
    std::lock_guard guard(mutex_);
    const auto found = uploads_.find(key);
    if (found == uploads_.end()) return std::nullopt;
    return found->second;
}

bool file_store::append(const std::string& key, const std::string& bytes) {
    std::lock_guard guard(mutex_);
    const auto found = uploads_.find(key);
    if (found == uploads_.end()) return false;
    std::ofstream file(partial_path(key), std::ios::binary | std::ios::app);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file.flush()) return false;
    // The count grows only after the flush succeeds. `keep_upload` compares it with the announced
    // length.
    found->second.received += bytes.size();
    return true;
}

std::string file_store::received_bytes(const std::string& key) const {
    std::lock_guard guard(mutex_);
    return uploads_.count(key) ? read_all(partial_path(key)) : std::string();
}

bool file_store::keep_upload(const std::string& key) {
    std::lock_guard guard(mutex_);
    const auto found = uploads_.find(key);
    if (found == uploads_.end()) return false;
    // Copied because the erase invalidates `found`. The entry goes whatever the outcome, so an
    // upload that fails here must start again from `begin_upload`.
    const open_upload upload = found->second;
    uploads_.erase(found);
    const fs::path partial = partial_path(key);
    std::error_code error;
    // The length is compared first, which spares hashing an incomplete file: 100 bytes received of
    // 120 fail at once.
    if (upload.received != upload.file_length || md5_of_file(partial) != upload.md5) {
        fs::remove(partial, error);
        return false;
    }
    // The digest has just been matched, so an object already at this path is replaced by equal
    // bytes. The row follows only once the file is in place.
    fs::rename(partial, object_path(upload.md5), error);
    if (error) {
        fs::remove(partial, error);
        return false;
    }
    insert(upload.md5, upload.name, upload.file_length);
    return true;
}

void file_store::end_upload(const std::string& key) {
    std::lock_guard guard(mutex_);
    uploads_.erase(key);
    std::error_code ignored;
    fs::remove(partial_path(key), ignored);
}

}  // namespace peers::loopback
