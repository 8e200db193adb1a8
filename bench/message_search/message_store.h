#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <sqlite3.h>
#include <string>
#include <vector>
#include <bench_median.h>

// What the message-store benchmarks share: the encrypted message database of one user in a
// folder of its own, a plain SQLite file with the same schema and index, and the rows both get.
namespace bench {

struct MessageRow {
    std::string msgId;
    std::uint32_t sessionId = 0;
    std::uint64_t msgTime = 0;
    std::string words;  // the searchable text
    std::string body;   // the serialised rich text holding `words`
};

// A rich text of words from a fixed vocabulary (two of eight per message, plus its number).
MessageRow messageRow(int number, std::uint32_t sessionId, std::uint64_t msgTime);
extern const char* const kKeywords[4];

// A temporary folder holding the SDK's data root and the per-user secrets; removed on destruction.
class StoreFolder {
public:
    StoreFolder();
    ~StoreFolder();
    StoreFolder(const StoreFolder&) = delete;
    StoreFolder& operator=(const StoreFolder&) = delete;
    const std::filesystem::path& path() const { return root_; }

private:
    std::filesystem::path root_;
};

// The message database of user `uid` under the folder's data root, open; false when it failed.
bool openEncrypted(std::uint32_t uid);
void closeEncrypted();
// Rows through the SDK's message table, `perTransaction` to a transaction.
bool insertEncrypted(const std::vector<MessageRow>& rows, std::size_t perTransaction);

// A plain SQLite file with the message database's create statements, encoding, page size and SQL
// functions; with SQLite's own page cache, or with the one the SDK's connection sets.
sqlite3* openPlain(const std::string& path, bool sdkCache = false);
// The same rows and full-text entries as the SDK's table and hook write, with prepared statements.
bool insertPlain(sqlite3* db, const std::vector<MessageRow>& rows, std::size_t perTransaction);
// The one-chat search the message table runs, on the plain file: the ids found.
std::vector<std::string> searchPlain(sqlite3* db, std::uint32_t sessionId, std::uint64_t endTime, int limit,
                                     const char* keyword);
// The encrypted one through the message table.
std::vector<std::string> searchEncrypted(std::uint32_t sessionId, std::uint64_t endTime, int limit,
                                         const char* keyword);

// The single number `sql` answers on either side (-1 on failure).
std::int64_t countPlain(sqlite3* db, const char* sql);
std::int64_t countEncrypted(const char* sql);

double secondsSince(double startSeconds);
double nowSeconds();
}  // namespace bench
