// Runs the encrypted-store workloads (inserts in transactions of 1,000, point reads over a cold and
// a warm cache, full scans, FTS5 queries) on plain SQLite, on cipherdb and, through the
// sqlcipher_reference program beside this one, on Debian's SQLCipher. The engines take turns in
// each round, so a busy moment of the machine hits all of them; the medians of the rounds count.
// Then the geometric mean of ours over SQLCipher across the workloads both ran and, last, ours
// over plain SQLite for cold point reads and full scans, with the targets they bind and the limit
// the file format's per-page check sets them: plain SQLite's time plus that of checking and
// decrypting the pages ours decrypted, the check's time measured by a loop of just it (the page
// MAC and AES of cipherdb's own page cipher) over the pages of the same file.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdlib.h>
#include <string>
#include <vector>
#include <bench_median.h>
#include <child_output.h>

#include "cipherdb/cipherdb.h"
#include "page_cipher.h"
#include "workloads.h"

namespace {

constexpr int kRows = 100000;
constexpr int kRounds = 7;

enum Engine { kPlain, kOurs, kSqlcipher, kEngineCount };
const char* const kEngineNames[kEngineCount] = {"plain", "ours", "sqlcipher"};
// Indexes of bench::kWorkloads.
constexpr std::size_t kColdReads = 1;
constexpr std::size_t kScan = 3;

sqlite3* openPlain(const std::string& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) return db;
    sqlite3_close(db);
    return nullptr;
}

sqlite3* openOurs(const std::string& path) {
    sqlite3* db = nullptr;
    if (cipherdb::open(path.c_str(), &db) == SQLITE_OK &&
        cipherdb::key(db, bench::kPassphrase, sizeof bench::kPassphrase - 1) == SQLITE_OK)
        return db;
    sqlite3_close(db);
    return nullptr;
}

// The reference program's rates, one line per workload but FTS5; nothing when it failed.
std::optional<std::vector<double>> runReference(const std::string& program, const std::string& path) {
    const auto output = bench::outputOf({program, "run", path, std::to_string(kRows)});
    if (!output) return std::nullopt;
    std::vector<double> rates(bench::kWorkloadCount, 0);
    std::istringstream lines(*output);
    for (std::size_t i = 0; i < bench::kFtsWorkload; ++i)
        if (!(lines >> rates[i]) || rates[i] <= 0) return std::nullopt;
    return rates;
}

// Seconds a page takes to be checked and decrypted alone, over every page of the database at
// `path` (median of the passes); 0 when a page did not check.
double pageCheckSeconds(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::size_t pages = file.size() / cipherdb::kPageSize;
    if (pages == 0) return 0;
    cipherdb::PageCipher cipher(reinterpret_cast<const std::uint8_t*>(bench::kPassphrase), sizeof bench::kPassphrase - 1,
                                file.data());
    std::vector<std::uint8_t> plain(cipherdb::kPageSize);
    std::vector<double> passes;
    for (int pass = 0; pass < 5; ++pass) {
        const auto start = std::chrono::steady_clock::now();
        for (std::size_t page = 0; page < pages; ++page)
            if (!cipher.decrypt(static_cast<std::uint32_t>(page + 1), file.data() + page * cipherdb::kPageSize,
                                plain.data()))
                return 0;
        passes.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / pages);
    }
    return bench::median(passes);
}

long long decryptedPages(sqlite3* db) {
    return cipherdb::take_page_counts(db).decrypted;
}

using bench::median;

}  // namespace

int main() {
    const std::string reference =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "sqlcipher_reference";
    std::string folder = std::filesystem::temp_directory_path() / "cipherdb-bench-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) return 1;
    // samples[engine][workload] over the rounds
    std::vector<std::vector<std::vector<double>>> samples(
        kEngineCount, std::vector<std::vector<double>>(bench::kWorkloadCount));
    // Ours: the pages decrypted per row or read of each workload, and one page's check alone.
    std::vector<std::vector<double>> pagesPerItem(bench::kWorkloadCount);
    std::vector<double> checkSeconds;
    bool failed = false;
    for (int round = 0; round < kRounds && !failed; ++round) {
        for (int turn = 0; turn < kEngineCount && !failed; ++turn) {
            // Each round starts with another engine, so none always follows the same one.
            const int engine = (round + turn) % kEngineCount;
            const std::string path =
                folder + "/" + std::to_string(round) + "-" + kEngineNames[engine] + ".db";
            std::vector<double> pages;
            const auto rates =
                engine == kSqlcipher ? runReference(reference, path)
                : engine == kOurs    ? bench::runWorkloads(openOurs, path, kRows, true, decryptedPages, &pages)
                                     : bench::runWorkloads(openPlain, path, kRows, true);
            if (engine == kOurs && rates) {
                for (std::size_t w = 0; w < bench::kWorkloadCount; ++w) pagesPerItem[w].push_back(pages[w]);
                checkSeconds.push_back(pageCheckSeconds(path));
            }
            if (!rates || (engine == kOurs && checkSeconds.back() <= 0)) {
                std::printf("benchmark failed: %s\n", kEngineNames[engine]);
                failed = true;
                break;
            }
            for (std::size_t w = 0; w < bench::kWorkloadCount; ++w) samples[engine][w].push_back((*rates)[w]);
            std::filesystem::remove(path);
        }
    }
    std::filesystem::remove_all(folder);
    if (failed) return 1;

    double logRatioSum = 0;
    int ratioCount = 0;
    double oursOverPlain[bench::kWorkloadCount] = {};
    for (std::size_t w = 0; w < bench::kWorkloadCount; ++w) {
        double medians[kEngineCount];
        for (int engine = 0; engine < kEngineCount; ++engine) {
            medians[engine] = median(samples[engine][w]);
            if (w == bench::kFtsWorkload && engine == kSqlcipher)
                std::printf("%-17s %-10s not run: SQLCipher 3.4 (SQLite 3.15) has no FTS5\n",
                            bench::kWorkloads[w].name, kEngineNames[engine]);
            else
                std::printf("%-17s %-10s %12.0f %s\n", bench::kWorkloads[w].name, kEngineNames[engine],
                            medians[engine], bench::kWorkloads[w].unit);
        }
        oursOverPlain[w] = medians[kOurs] / medians[kPlain];
        if (w != bench::kFtsWorkload) {
            logRatioSum += std::log(medians[kOurs] / medians[kSqlcipher]);
            ++ratioCount;
        }
    }
    std::printf("ratio ours/sqlcipher: %.2f\n", std::exp(logRatioSum / ratioCount));
    // Against plain SQLite on the same file layout; the targets are what the encryption may cost,
    // the limit what checking and decrypting ours' pages alone costs on top of plain SQLite's time.
    const double pageSeconds = median(checkSeconds);
    std::printf("page check and decryption alone: %.2f us a page\n", pageSeconds * 1e6);
    const auto printRatio = [&](const char* name, std::size_t w, const char* target) {
        const double plainSeconds = 1 / median(samples[kPlain][w]);
        const double pages = median(pagesPerItem[w]);
        const double limit = plainSeconds / (plainSeconds + pages * pageSeconds);
        std::printf("ratio %s ours/plain: %.2f (target: at least %s; the page check's limit: %.2f, measured at %.3f "
                    "pages a %s; ours/limit %.2f)\n",
                    name, oursOverPlain[w], target, limit, pages, w == kScan ? "row" : "read", oursOverPlain[w] / limit);
    };
    printRatio("cold_reads", kColdReads, "0.85");
    printRatio("scan", kScan, "0.75");
    return 0;
}
