/*
 * Helpers shared by the cipherdb tests: a scoped connection that reports failures through gtest
 * expectations or as text, and small functions that look at database files from outside SQLite.
 * Tests open a Db, run SQL through it, and inspect the raw files once it has gone out of scope.
 */
#include "cipherdb_test_support.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cipherdb/cipherdb.h"

namespace cipherdb_test {

// An empty key skips cipherdb::key altogether, which leaves the connection unkeyed.
Db::Db(const std::string& path, const std::string& key) {
    EXPECT_EQ(cipherdb::open(path.c_str(), &db_), SQLITE_OK);
    if (!key.empty()) {
        EXPECT_EQ(cipherdb::key(db_, key.data(), static_cast<int>(key.size())), SQLITE_OK);
    }
}

// sqlite3_close refuses with SQLITE_BUSY while a statement is still open, so this check also
// catches a statement left unfinalized.
Db::~Db() {
    EXPECT_EQ(sqlite3_close(db_), SQLITE_OK);
}

int Db::exec(const std::string& sql) {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
}

std::string Db::value(const std::string& sql) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr);
    std::string result;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            // A NULL column comes back as a null pointer, which std::string cannot be built from.
            result = text ? reinterpret_cast<const char*>(text) : "";
            rc = SQLITE_OK;
        } else if (rc == SQLITE_DONE) {
            rc = SQLITE_OK;
        }
    }
    // Finalizing comes before both outcomes are returned, and is a no-op on the null statement a
    // failed prepare leaves.
    sqlite3_finalize(stmt);
    return rc == SQLITE_OK ? result : "error " + std::to_string(rc);
}

std::vector<std::string> CipherdbTest::filesInFolder() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
        names.push_back(entry.path().filename());
    // Directory iteration has no specified order; sorting lets tests compare against a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<unsigned char> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // The stream-buffer iterators keep whitespace bytes, which formatted reading would skip. A
    // file that cannot be opened gives an empty vector.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool contains(const std::vector<unsigned char>& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

bool fileExists(const std::string& path) {
    return std::filesystem::exists(path);
}

std::string hex(const std::uint8_t* bytes, std::size_t length) {
    std::string text;
    // Two digits and the terminating null.
    char digit[3];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(digit, sizeof digit, "%02x", bytes[i]);
        text += digit;
    }
    return text;
}

void copyFile(const std::string& from, const std::string& to) {
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
}

}  // namespace cipherdb_test
