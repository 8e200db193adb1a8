// Inserts 100,000 rows in transactions of 1,000 (synchronous FULL, rollback journal) into an
// encrypted database and into a plain one, and prints the rows per second of both and their ratio.
// The disk's sync times vary a lot, so both run several rounds in turn and the medians count.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdlib.h>
#include <string>
#include <vector>

#include "cipherdb/cipherdb.h"

namespace {

constexpr int kRows = 100000;
constexpr int kRowsPerTransaction = 1000;
constexpr int kRounds = 5;
const char kKey[] = "0123456789ABCDEF0123456789ABCDEF";

bool exec(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Rows per second of the inserts alone (opening and key derivation not counted); 0 on failure.
double insertRate(sqlite3* db) {
    sqlite3_stmt* insert = nullptr;
    if (!exec(db,
              "PRAGMA synchronous=FULL; PRAGMA journal_mode=DELETE;"
              "CREATE TABLE message(id INTEGER PRIMARY KEY, session INTEGER, sender INTEGER,"
              " time INTEGER, body TEXT)") ||
        sqlite3_prepare_v2(db, "INSERT INTO message(session, sender, time, body) VALUES(?,?,?,?)", -1,
                           &insert, nullptr) != SQLITE_OK)
        return 0;
    const auto start = std::chrono::steady_clock::now();
    bool ok = true;
    for (int row = 0; ok && row < kRows; ++row) {
        if (row % kRowsPerTransaction == 0) ok = exec(db, "BEGIN");
        std::string body = "message text number " + std::to_string(row) + " with some words in it";
        sqlite3_bind_int(insert, 1, row % 50);
        sqlite3_bind_int(insert, 2, row % 7);
        sqlite3_bind_int64(insert, 3, 1700000000000LL + row);
        sqlite3_bind_text(insert, 4, body.c_str(), -1, SQLITE_TRANSIENT);
        ok = ok && sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
        if (ok && row % kRowsPerTransaction == kRowsPerTransaction - 1) ok = exec(db, "COMMIT");
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    sqlite3_finalize(insert);
    return ok ? kRows / seconds.count() : 0;
}

double measure(const std::string& path, bool encrypted) {
    sqlite3* db = nullptr;
    int rc = encrypted ? cipherdb::open(path.c_str(), &db) : sqlite3_open(path.c_str(), &db);
    if (rc == SQLITE_OK && encrypted) rc = cipherdb::key(db, kKey, sizeof kKey - 1);
    double rate = rc == SQLITE_OK ? insertRate(db) : 0;
    sqlite3_close(db);
    return rate;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main() {
    std::string folder = std::filesystem::temp_directory_path() / "cipherdb-bench-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) return 1;
    std::vector<double> plainRates;
    std::vector<double> encryptedRates;
    for (int round = 0; round < kRounds; ++round) {
        const std::string name = folder + "/" + std::to_string(round);
        plainRates.push_back(measure(name + "-plain.db", false));
        encryptedRates.push_back(measure(name + "-encrypted.db", true));
    }
    std::filesystem::remove_all(folder);
    const double plain = median(plainRates);
    const double encrypted = median(encryptedRates);
    if (*std::min_element(plainRates.begin(), plainRates.end()) <= 0 ||
        *std::min_element(encryptedRates.begin(), encryptedRates.end()) <= 0) {
        std::printf("benchmark failed\n");
        return 1;
    }
    std::printf("plain:     %.0f rows/s\n", plain);
    std::printf("encrypted: %.0f rows/s\n", encrypted);
    std::printf("ratio encrypted/plain: %.2f\n", encrypted / plain);
    return 0;
}
