#pragma once
// The encrypted-store benchmark's workloads over the plain SQLite C API, so the same source runs
// against Debian's SQLite (plain and through cipherdb) and, compiled again in a separate program,
// against Debian's SQLCipher.

#include <optional>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace bench {

// Opens (and keys) the database at `path`; null on failure.
using Opener = sqlite3* (*)(const std::string& path);

struct Workload {
    const char* name;
    const char* unit;
};

// In this order in every figure list.
inline constexpr Workload kWorkloads[] = {
    {"inserts", "rows/s"},   {"cold point reads", "reads/s"}, {"warm point reads", "reads/s"},
    {"full scan", "rows/s"}, {"fts5 query", "queries/s"},
};
inline constexpr std::size_t kWorkloadCount = sizeof kWorkloads / sizeof kWorkloads[0];
inline constexpr std::size_t kFtsWorkload = kWorkloadCount - 1;

// The shared passphrase; each engine derives its key from it as SQLCipher 3 does.
inline constexpr char kPassphrase[] = "0123456789ABCDEF0123456789ABCDEF";

// The pages an engine checked and decrypted on `db` since it was asked last.
using PageCounter = long long (*)(sqlite3* db);

// Runs every workload on a new database at `path` (with `rows` messages) and gives one rate per
// workload, 0 for one not run (FTS5 without `withFts`); nothing when a statement failed. With
// `counter`, `pagesPerItem` gets each workload's decrypted pages per row or read (0 where not counted).
std::optional<std::vector<double>> runWorkloads(Opener open, const std::string& path, int rows, bool withFts,
                                                PageCounter counter = nullptr,
                                                std::vector<double>* pagesPerItem = nullptr);

// Only the inserts, leaving the database at `path` (used to check the file's format).
bool writeMessages(Opener open, const std::string& path, int rows);

}  // namespace bench
