#pragma once

#include <cstdint>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace cipherdb_test {

inline const std::string kKey = "0123456789ABCDEF0123456789ABCDEF";

// A database connection through cipherdb, closed at the end of its scope.
class Db {
public:
    Db(const std::string& path, const std::string& key);
    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    sqlite3* handle() const { return db_; }
    int exec(const std::string& sql);
    // The first column of the first row, as text ("" without a row); an error gives "error <code>".
    std::string value(const std::string& sql);

private:
    sqlite3* db_ = nullptr;
};

// A fresh folder for one test, removed with its files afterwards.
class CipherdbTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return folder_ / name; }
    std::vector<std::string> filesInFolder() const;

    TempFolder folder_;
};

std::vector<unsigned char> readFile(const std::string& path);
bool contains(const std::vector<unsigned char>& bytes, const std::string& text);
bool fileExists(const std::string& path);
void copyFile(const std::string& from, const std::string& to);
// Lower-case hex digits of `length` bytes.
std::string hex(const std::uint8_t* bytes, std::size_t length);

}  // namespace cipherdb_test
