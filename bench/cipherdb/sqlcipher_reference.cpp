// The encrypted-store benchmark's workloads against Debian's SQLCipher, in a process of their own
// because SQLCipher and the system SQLite export the same symbols. Settings as our encrypted
// files: passphrase through sqlite3_key, 64,000 PBKDF2 rounds, cipher pages of 4096 bytes.
//
//   sqlcipher_reference run PATH ROWS     prints one rate per workload it runs, a line each
//   sqlcipher_reference write PATH ROWS   only writes the messages, leaving the file
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "workloads.h"

namespace {

sqlite3* openSqlcipher(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK ||
        sqlite3_key(db, bench::kPassphrase, static_cast<int>(std::strlen(bench::kPassphrase))) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA cipher_page_size=4096; PRAGMA kdf_iter=64000", nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

}  // namespace

int main(int argc, char** argv) {
    const int rows = argc == 4 ? std::atoi(argv[3]) : 0;
    if (rows <= 0) {
        std::fprintf(stderr, "usage: %s run|write PATH ROWS\n", argv[0]);
        return 2;
    }
    const std::string mode = argv[1];
    if (mode == "write") return bench::writeMessages(openSqlcipher, argv[2], rows) ? 0 : 1;
    if (mode != "run") return 2;
    // SQLCipher 3.4 is built on SQLite 3.15 without FTS5.
    const auto rates = bench::runWorkloads(openSqlcipher, argv[2], rows, false);
    if (!rates) return 1;
    for (std::size_t i = 0; i < bench::kFtsWorkload; ++i) std::printf("%.3f\n", (*rates)[i]);
    return 0;
}
