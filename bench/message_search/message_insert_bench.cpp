// Stores 100,000 rich texts over 50 chats, 1,000 to a transaction, through the SDK's message table
// into the encrypted database (full text and images fed by its hook) and the same rows with their
// full-text entries into a plain SQLite file with the same schema, with prepared statements. The
// two take turns in rounds of 20,000 rows; prints the median rows per second of each and, last,
// their ratio.
#include <cstdio>
#include <vector>

#include "message_store.h"

namespace {

constexpr int kRounds = 5;
constexpr int kRowsPerRound = 20000;
constexpr int kSessions = 50;
constexpr std::size_t kPerTransaction = 1000;

}  // namespace

int main() {
    bench::StoreFolder folder;
    sqlite3* plain = bench::openPlain((folder.path() / "plain.db").string());
    if (plain == nullptr || !bench::openEncrypted(42)) return 1;
    std::vector<double> encryptedRates, plainRates;
    for (int round = 0; round < kRounds; ++round) {
        std::vector<bench::MessageRow> rows;
        for (int i = round * kRowsPerRound; i < (round + 1) * kRowsPerRound; ++i)
            rows.push_back(bench::messageRow(i, 1 + i % kSessions, 1000 + i));
        double start = bench::nowSeconds();
        if (!bench::insertEncrypted(rows, kPerTransaction)) return 1;
        encryptedRates.push_back(kRowsPerRound / bench::secondsSince(start));
        start = bench::nowSeconds();
        if (!bench::insertPlain(plain, rows, kPerTransaction)) return 1;
        plainRates.push_back(kRowsPerRound / bench::secondsSince(start));
    }
    // Both sides must hold every row, each with its full-text entry, before their times count.
    const std::int64_t expected = static_cast<std::int64_t>(kRounds) * kRowsPerRound;
    const std::int64_t plainRows = bench::countPlain(plain, "select count(*) from message"),
                       plainEntries = bench::countPlain(plain, "select count(*) from message_fts"),
                       sdkRows = bench::countEncrypted("select count(*) from message"),
                       sdkEntries = bench::countEncrypted("select count(*) from message_fts");
    sqlite3_close(plain);
    bench::closeEncrypted();
    if (plainRows != expected || plainEntries != expected || sdkRows != expected || sdkEntries != expected) {
        std::fprintf(stderr, "rows stored: sdk %lld (%lld indexed), plain %lld (%lld indexed), expected %lld\n",
                     static_cast<long long>(sdkRows), static_cast<long long>(sdkEntries),
                     static_cast<long long>(plainRows), static_cast<long long>(plainEntries),
                     static_cast<long long>(expected));
        return 1;
    }
    const double encrypted = bench::median(encryptedRates), plainRate = bench::median(plainRates);
    std::printf("sdk: %.0f rows/s\nplain: %.0f rows/s\n", encrypted, plainRate);
    std::printf("target ratio: at least 0.8\n");
    std::printf("ratio insert sdk/plain: %.2f\n", encrypted / plainRate);
    return 0;
}
