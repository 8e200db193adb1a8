/*
 * Gathers the times of sent messages per conversation and merges them into the sync info when the
 * write batch ends, with at most two merges for a conversation.
 */
#include "sent_ranges.h"

#include <map>
#include <optional>
#include <utility>

#include "parlo_core/log.h"
#include "parlo_managers/sync_info_mgr.h"
#include "parlo_net/write_batch.h"

namespace parlo::service::im {
namespace {

struct BatchTimes {
    std::uint64_t first = 0;
    std::optional<std::uint64_t> newestLater;
};

using Conversation = std::pair<std::uint32_t, types::SessionType>;

// The receive thread's batch: only the thread that holds a batch adds to its map.
thread_local std::map<Conversation, BatchTimes> batchTimes;

void merge(const Conversation& conversation, std::uint64_t time) {
    if (!manager::syncInfoMgr.updateSyncInfo(conversation.first, conversation.second, time, time, false,
                                             manager::SyncInfoType::OnlineMessage))
        PARLO_LOGE << "updateSyncInfo fail."
                   << " message.sessionId=" << conversation.first
                   << " message.sessionType=" << static_cast<int>(conversation.second)
                   << " message.msgTime=" << time;
}

void mergeBatchTimes() {
    // Taken first: a merge that fails or throws leaves nothing for the next batch.
    const auto times = std::exchange(batchTimes, {});
    for (const auto& [conversation, batch] : times) {
        // The first time has to go before the newest, since it settles the range that the second
        // merge extends.
        merge(conversation, batch.first);
        if (batch.newestLater) merge(conversation, *batch.newestLater);
    }
}

}  // namespace

void recordSentRange(std::uint32_t sessionId, types::SessionType sessionType, std::uint64_t time) {
    const auto [entry, added] = batchTimes.try_emplace({sessionId, sessionType}, BatchTimes{time, std::nullopt});
    // Times 10, 30, 20 keep first 10 and newestLater 30, so 20 causes no merge of its own. A
    // conversation with a single time has no newestLater and merges once.
    if (!added && (!entry->second.newestLater || *entry->second.newestLater < time))
        entry->second.newestLater = time;
    network::beforeWriteBatchEnds(&batchTimes, mergeBatchTimes);
}

}  // namespace parlo::service::im
