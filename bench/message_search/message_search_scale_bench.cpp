// One-chat search at 100,000 and at 1,000,000 stored messages over 2,000 chats. The 20 searched
// chats hold the same 500 messages in both stores (spread over the store's whole time range); the
// other 1,980 chats take the rest. A search that costs what its chat holds takes about as long in
// both. Both stores must find the same messages. Prints the median times, the global search's
// times beside them and, last, the ratios (a million over 100,000) of the one-chat search times and
// of the global search's time a stored message.
#include <cstdio>
#include <vector>

#include "message_store.h"
#include "parlo_tables/t_message.h"

namespace {

constexpr int kChats = 2000;
constexpr int kSearchedChats = 20;
constexpr int kSearchedMessages = kSearchedChats * 500;
constexpr int kSearchesPerRound = 200;
constexpr int kGlobalSearchesPerRound = 5;
constexpr int kRounds = 5;
constexpr int kLimit = 20;

struct Store {
    std::uint32_t uid;
    int messages;
    std::vector<double> chatSeconds, globalSeconds;
    std::vector<std::vector<std::string>> found;
};

// Every (messages / 10,000)-th row belongs to a searched chat, numbered as in the other store.
bool fill(Store& store) {
    if (!bench::openEncrypted(store.uid)) return false;
    const int stride = store.messages / kSearchedMessages;
    std::vector<bench::MessageRow> rows;
    int searched = 0;
    for (int i = 0; i < store.messages; ++i) {
        const bool inSearched = i % stride == 0 && searched < kSearchedMessages;
        auto row = inSearched ? bench::messageRow(searched, 1 + searched % kSearchedChats, 1000 + i)
                              : bench::messageRow(kSearchedMessages + i, 1 + kSearchedChats + i % (kChats - kSearchedChats),
                                                  1000 + i);
        searched += inSearched ? 1 : 0;
        rows.push_back(std::move(row));
        if (rows.size() == 50000 || i + 1 == store.messages) {
            if (!bench::insertEncrypted(rows, rows.size())) return false;
            rows.clear();
        }
    }
    return true;
}

void searchRound(Store& store, int round) {
    bench::openEncrypted(store.uid);
    const std::uint64_t endTime = 1000 + static_cast<std::uint64_t>(store.messages);
    const double start = bench::nowSeconds();
    for (int i = 0; i < kSearchesPerRound; ++i) {
        auto ids = bench::searchEncrypted(1 + (i + round) % kSearchedChats, endTime, kLimit,
                                          bench::kKeywords[(i / kSearchedChats + round) % 4]);
        if (round == 0) store.found.push_back(std::move(ids));
    }
    store.chatSeconds.push_back(bench::secondsSince(start) / kSearchesPerRound);
    const double globalStart = bench::nowSeconds();
    for (int i = 0; i < kGlobalSearchesPerRound; ++i)
        parlo::database::message::TMessage::getInstance()->searchMessageByKey(0, bench::kKeywords[(i + round) % 4], 0,
                                                                              endTime, 0);
    store.globalSeconds.push_back(bench::secondsSince(globalStart) / kGlobalSearchesPerRound);
}

}  // namespace

int main() {
    bench::StoreFolder folder;
    Store small{42, 100000, {}, {}, {}}, large{43, 1000000, {}, {}, {}};
    for (Store* store : {&small, &large})
        if (!fill(*store)) {
            std::fprintf(stderr, "the store of %d messages could not be filled\n", store->messages);
            return 1;
        }
    for (int round = 0; round < kRounds; ++round)
        for (Store* store : {&small, &large}) searchRound(*store, round);
    bench::closeEncrypted();
    if (small.found != large.found) {
        std::fprintf(stderr, "the two stores found different messages in the searched chats\n");
        return 1;
    }
    for (const Store* store : {&small, &large})
        std::printf("%d messages: one-chat search %.3f ms, global search %.1f ms\n", store->messages,
                    bench::median(store->chatSeconds) * 1e3, bench::median(store->globalSeconds) * 1e3);
    // The global search reads every hit, a quarter of the store: its time a stored message.
    const auto perMessage = [](const Store& store) { return bench::median(store.globalSeconds) / store.messages; };
    std::printf("global search a message: %.3f us at %d, %.3f us at %d\n", perMessage(small) * 1e6, small.messages,
                perMessage(large) * 1e6, large.messages);
    std::printf("target ratio: at most 2 (one chat), at most 1.2 (global, a message)\n");
    std::printf("ratio search_1m/100k: %.2f\n", bench::median(large.chatSeconds) / bench::median(small.chatSeconds));
    std::printf("ratio global_search_1m/100k: %.2f\n", perMessage(large) / perMessage(small));
    return 0;
}
