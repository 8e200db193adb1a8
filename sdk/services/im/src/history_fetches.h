#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <parlo/types/message.h>
#include <vector>

namespace parlo::service::im {

class GetMessageRecordService;
class GetSyncMsgService;

// Where a history fetch starts: the conversation, the paging direction, the edge of the gap it
// fetches from, and how many messages it asks.
struct HistorySpan {
    std::uint32_t sessionId = 0;
    types::SessionType sessionType = types::SessionType::Unknown;
    bool front = false;
    std::uint64_t edge = 0;
    std::uint8_t count = 0;

    // Whether a fetch of this span fetches all of `other`: same gap edge and direction, as many
    // messages or more.
    bool covers(const HistorySpan& other) const;
};

// The history fetches on their way. Paging back to back, a page starts from the very edge where
// the pre-load its predecessor started is fetching: the page waits for that pre-load and looks
// again (its messages are stored then), and a pre-load that finds such a page, or another
// pre-load of its span, on its way is left out. A fetch whose read of the store came before
// another fetch of its conversation ended looks again too: its edge was found before that
// fetch's messages were stored, so it would ask for them once more. So no message is fetched
// and stored twice.
class HistoryFetches {
public:
    enum class Admission {
        Go,         // filed: send the fetch
        LeftOut,    // a pre-load that a fetch on its way covers: not filed, not to be sent
        LookAgain,  // not filed: read the store again (a pre-load it covers or another fetch of
                    // the conversation ended since the read)
    };

    // How many fetches of the conversation have ended so far; taken before a fetch's read of the
    // store, handed to `admit`.
    std::uint64_t endings(std::uint32_t sessionId, types::SessionType sessionType);
    // Decides, and files a fetch that may go, in one step. `endingsAtRead`: `endings` of the
    // span's conversation taken before the fetch read the store.
    Admission admit(const std::shared_ptr<GetMessageRecordService>& fetch, const HistorySpan& span, bool preLoad,
                    std::uint64_t endingsAtRead);
    // Files a sync that no page started (the sign-in's of the newest messages) as a pre-load of
    // its span: a page that covers it waits for it, and its ending makes a page read again. A
    // page's own fetch, filed by `admit`, is not filed twice.
    void fileSync(const std::shared_ptr<GetSyncMsgService>& fetch, const HistorySpan& span);
    // Files a page asked ahead (from the receive thread, as the reply before it came) as a
    // pre-load of its span, unless a fetch on its way covers it: false then, and it is not to be
    // sent. Never waits: the fetches it could wait for are completed by the calling thread.
    bool fileAhead(const std::shared_ptr<GetSyncMsgService>& fetch, const HistorySpan& span);
    // The fetch's reply or failure came: it is on its way no longer.
    void end(const GetSyncMsgService* fetch);

private:
    struct Entry {
        std::weak_ptr<GetSyncMsgService> fetch;
        const GetSyncMsgService* key = nullptr;
        HistorySpan span;
        bool preLoad = false;
    };

    using Conversation = std::pair<std::uint32_t, types::SessionType>;

    // Whether a pre-load that `span` covers is on its way; under the lock.
    bool preLoadOnItsWay(const HistorySpan& span) const;
    // A fetch on its way that covers `span`, or null; under the lock.
    const Entry* coveringOnItsWay(const HistorySpan& span) const;

    std::mutex mutex_;
    std::condition_variable ended_;
    std::vector<Entry> entries_;
    std::map<Conversation, std::uint64_t> endings_;
};

extern HistoryFetches historyFetches;

// Ends a fetch's entry when it goes out of scope: a completion holds one while it stores the
// reply, so a page waiting for it reads the store once the messages are there.
class HistoryFetchEnd {
public:
    explicit HistoryFetchEnd(const GetSyncMsgService* fetch) : fetch_(fetch) {}
    ~HistoryFetchEnd() { historyFetches.end(fetch_); }
    HistoryFetchEnd(const HistoryFetchEnd&) = delete;
    HistoryFetchEnd& operator=(const HistoryFetchEnd&) = delete;

private:
    const GetSyncMsgService* fetch_;
};

}  // namespace parlo::service::im
