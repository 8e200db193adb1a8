// Stores 100,000 rich texts over 50 chats in the encrypted message database (full text fed by its
// hook) and the same rows in a plain SQLite file with the same schema and index, then runs the
// same one-chat searches on both, taking turns for several rounds. Every search must find the same
// message ids on both sides. Prints the median searches per second of each and, last, their ratio
// against plain SQLite with the connection's settings (encoding, page size, page cache), which
// leaves the encryption as the difference; a line before gives plain SQLite with its own page cache.
#include <cstdio>
#include <vector>

#include "message_store.h"

namespace {

constexpr int kMessages = 100000;
constexpr int kSessions = 50;
constexpr int kSearchesPerRound = 400;
constexpr int kRounds = 7;
constexpr int kLimit = 20;
constexpr std::uint64_t kFirstTime = 1000;

using Search = std::vector<std::string> (*)(std::uint32_t, std::uint64_t, int, const char*);

}  // namespace

int main() {
    bench::StoreFolder folder;
    std::vector<bench::MessageRow> rows;
    for (int i = 0; i < kMessages; ++i) rows.push_back(bench::messageRow(i, 1 + i % kSessions, kFirstTime + i));
    const std::string plainPath = (folder.path() / "plain.db").string();
    sqlite3* plain = bench::openPlain(plainPath);
    if (!bench::openEncrypted(42) || plain == nullptr || !bench::insertEncrypted(rows, kMessages) ||
        !bench::insertPlain(plain, rows, kMessages)) {
        std::fprintf(stderr, "the stores could not be filled\n");
        return 1;
    }
    const std::uint64_t endTime = kFirstTime + kMessages;
    sqlite3* plainSameCache = bench::openPlain(plainPath, true);
    const auto plainSearch = [plain](std::uint32_t session, std::uint64_t end, int limit, const char* keyword) {
        return bench::searchPlain(plain, session, end, limit, keyword);
    };
    std::size_t found = 0;
    for (int i = 0; i < kSearchesPerRound; ++i) {
        const std::uint32_t session = 1 + i % kSessions;
        const char* keyword = bench::kKeywords[i % 4];
        const auto encrypted = bench::searchEncrypted(session, endTime, kLimit, keyword);
        if (encrypted != plainSearch(session, endTime, kLimit, keyword)) {
            std::fprintf(stderr, "the two stores found different messages (chat %u, keyword %d)\n", session, i % 4);
            return 1;
        }
        found += encrypted.size();
    }
    std::printf("both sides found the same %zu messages in %d searches\n", found, kSearchesPerRound);

    enum Side { kEncrypted, kPlain, kPlainSameCache, kSides };
    std::vector<double> rates[kSides];
    for (int round = 0; round < kRounds; ++round) {
        for (int side = 0; side < kSides; ++side) {
            const double start = bench::nowSeconds();
            for (int i = 0; i < kSearchesPerRound; ++i) {
                const std::uint32_t session = 1 + (i * 7 + round) % kSessions;
                const char* keyword = bench::kKeywords[(i + round) % 4];
                if (side == kEncrypted)
                    bench::searchEncrypted(session, endTime, kLimit, keyword);
                else
                    bench::searchPlain(side == kPlain ? plain : plainSameCache, session, endTime, kLimit, keyword);
            }
            rates[side].push_back(kSearchesPerRound / bench::secondsSince(start));
        }
    }
    sqlite3_close(plain);
    sqlite3_close(plainSameCache);
    bench::closeEncrypted();
    const double encrypted = bench::median(rates[kEncrypted]), plainRate = bench::median(rates[kPlainSameCache]);
    std::printf("plain with SQLite's own page cache: %.0f searches/s\n", bench::median(rates[kPlain]));
    std::printf("encrypted: %.0f searches/s\nplain: %.0f searches/s\n", encrypted, plainRate);
    std::printf("target ratio: at least 0.85\n");
    std::printf("ratio search encrypted/plain: %.2f\n", encrypted / plainRate);
    return 0;
}
