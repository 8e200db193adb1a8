// Stores rich texts over 50 chats, 1,000 to a transaction, through the SDK's message table into the
// encrypted database (full text and images fed by its hook) and the same rows with their full-text
// entries into a plain SQLite file with the same schema, with prepared statements. At two sizes of
// the store, 100,000 and 1,000,000 rows, the two take turns in five rounds of 20,000 rows that end
// at that size (the rows between the two sizes go in untimed, 50,000 to a transaction). Prints per
// size the median rows per second of each side and what a row cost: pages SQLite found in its
// cache, pages it read from the file (ours: decrypted) and pages it wrote out; then the ratios of
// the rates, ours over plain at each size.
#include <cstdio>
#include <tuple>
#include <vector>

#include "message_store.h"
#include "parlo_tables/db_message.h"

namespace {

constexpr int kRounds = 5;
constexpr int kRowsPerRound = 20000;
constexpr int kSessions = 50;
constexpr std::size_t kPerTransaction = 1000;
constexpr std::size_t kFillBatch = 50000;
constexpr int kSizes[] = {100000, 1000000};
constexpr const char* kRatioNames[] = {"insert sdk/plain", "insert_1m sdk/plain"};

std::vector<bench::MessageRow> rowsOf(int from, int to) {
    std::vector<bench::MessageRow> rows;
    for (int i = from; i < to; ++i) rows.push_back(bench::messageRow(i, 1 + i % kSessions, 1000 + i));
    return rows;
}

std::int64_t takeStatus(sqlite3* db, int op) {
    int current = 0, highest = 0;
    sqlite3_db_status(db, op, &current, &highest, 1);
    return current;
}

// What one side's rows cost since the last call, added to `work`.
struct Work {
    double hits = 0, misses = 0, writes = 0;
};
void addWork(sqlite3* db, Work& work) {
    work.hits += static_cast<double>(takeStatus(db, SQLITE_DBSTATUS_CACHE_HIT));
    work.misses += static_cast<double>(takeStatus(db, SQLITE_DBSTATUS_CACHE_MISS));
    work.writes += static_cast<double>(takeStatus(db, SQLITE_DBSTATUS_CACHE_WRITE));
}

}  // namespace

int main() {
    bench::StoreFolder folder;
    sqlite3* plain = bench::openPlain((folder.path() / "plain.db").string());
    if (plain == nullptr || !bench::openEncrypted(42)) return 1;
    sqlite3* ours = parlo::database::message::DBMessage::getInstance()->getConnection()->handle();
    double ratios[std::size(kSizes)] = {};
    int stored = 0;
    for (std::size_t size = 0; size < std::size(kSizes); ++size) {
        const int timedFrom = kSizes[size] - kRounds * kRowsPerRound;
        if (stored < timedFrom) {
            const auto rows = rowsOf(stored, timedFrom);
            if (!bench::insertEncrypted(rows, kFillBatch) || !bench::insertPlain(plain, rows, kFillBatch)) return 1;
            stored = timedFrom;
        }
        std::vector<double> encryptedRates, plainRates;
        Work encryptedWork, plainWork;
        for (int round = 0; round < kRounds; ++round, stored += kRowsPerRound) {
            const auto rows = rowsOf(stored, stored + kRowsPerRound);
            for (int turn = 0; turn < 2; ++turn) {
                const bool encrypted = (round + turn) % 2 == 0;
                sqlite3* db = encrypted ? ours : plain;
                Work untimed;
                addWork(db, untimed);
                const double start = bench::nowSeconds();
                if (!(encrypted ? bench::insertEncrypted(rows, kPerTransaction)
                                : bench::insertPlain(plain, rows, kPerTransaction)))
                    return 1;
                (encrypted ? encryptedRates : plainRates).push_back(kRowsPerRound / bench::secondsSince(start));
                addWork(db, encrypted ? encryptedWork : plainWork);
            }
        }
        // Both sides must hold every row, each with its full-text entry, before their times count.
        const std::int64_t plainRows = bench::countPlain(plain, "select count(*) from message"),
                           plainEntries = bench::countPlain(plain, "select count(*) from message_fts"),
                           sdkRows = bench::countEncrypted("select count(*) from message"),
                           sdkEntries = bench::countEncrypted("select count(*) from message_fts");
        if (plainRows != stored || plainEntries != stored || sdkRows != stored || sdkEntries != stored) {
            std::fprintf(stderr, "rows stored: sdk %lld (%lld indexed), plain %lld (%lld indexed), expected %d\n",
                         static_cast<long long>(sdkRows), static_cast<long long>(sdkEntries),
                         static_cast<long long>(plainRows), static_cast<long long>(plainEntries), stored);
            return 1;
        }
        const double rows = static_cast<double>(kRounds) * kRowsPerRound;
        const double encrypted = bench::median(encryptedRates), plainRate = bench::median(plainRates);
        for (const auto& [name, rate, work] : {std::tuple{"sdk", encrypted, encryptedWork},
                                               std::tuple{"plain", plainRate, plainWork}})
            std::printf("%d rows, %-5s %8.0f rows/s, a row: %6.2f pages from the cache, %6.3f from the file, "
                        "%6.3f written\n",
                        kSizes[size], name, rate, work.hits / rows, work.misses / rows, work.writes / rows);
        ratios[size] = encrypted / plainRate;
    }
    sqlite3_close(plain);
    bench::closeEncrypted();
    std::printf("target ratio: at least 0.8 at 100,000 rows, at least 0.7 at 1,000,000\n");
    for (std::size_t size = 0; size < std::size(kSizes); ++size)
        std::printf("ratio %s: %.2f\n", kRatioNames[size], ratios[size]);
    return 0;
}
