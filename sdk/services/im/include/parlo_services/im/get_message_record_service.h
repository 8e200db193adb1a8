#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <parlo/service/result/message_results.h>
#include <vector>

#include "parlo_services/im/get_sync_msg_service.h"

namespace parlo::database::message {
struct SyncInfo;
}

namespace parlo::service::im {

// One page of a conversation's history, served from the complete synced ranges where they
// reach and otherwise from one sync request for the nearest gap; a delivered page starts a
// silent pre-load of the next page in the same direction.
class GetMessageRecordService : public GetSyncMsgService {
public:
    // Queues the page task under `reqid`, the id the page is delivered with.
    std::uint32_t doService(std::uint32_t reqid, std::uint32_t sessionId, types::SessionType sessionType,
                            std::uint64_t timestamp, std::uint8_t count, bool front, bool includeTimestamp,
                            bool isDesc, bool isLocalLoad, bool isPreLoad = false);
    void onComplete(std::shared_ptr<proto::GetSyncMsgRequest> request,
                    std::shared_ptr<proto::GetSyncMsgResponse> response) override;
    virtual void doLocalComplete(std::uint32_t reqid, bool hasMore);

    // Server completions of every history request of the process; shared, never reset.
    static std::atomic<std::uint8_t> nReqCount;

protected:
    // Reads the page from the complete ranges into `page`; true when it holds `count` messages.
    bool readMessageByLoacl(std::uint32_t sessionId, types::SessionType sessionType, common::Uint64 time,
                            std::uint8_t count, bool front, bool includeTimestamp, bool& hasMore,
                            std::list<types::MessageItem>& page);
    void readMessageTask(std::uint32_t sessionId, types::SessionType sessionType, common::Uint64 timestamp,
                         std::uint8_t count, bool front, bool includeTimestamp, bool isDesc,
                         bool isLocalLoad);
    void requestSyncMessage(std::uint32_t reqid, std::uint32_t sessionId, types::SessionType sessionType,
                            common::Uint64 time, std::uint8_t count, bool front);
    void PreLoadRecord(std::uint8_t count);
    // A pre-load delivers nothing: the page it reads only tells it whether to fetch, so a page
    // stored whole is not read and a fetch asks the next pages as a reader paging on would.
    // A request that is filed as a pre-load but completes with the page it read says false.
    virtual bool discardsPage() const { return isPreLoad; }
    // Files the same page again under the caller's id once this request's pack has completed.
    void repeatAfterPack();
    // The request centre keeps the page under the caller's id, so the pack's own id is not filed.
    void createSessionPack(std::uint32_t reqid) override;

    std::uint32_t callerReqid = 0;
    std::uint8_t needReadCount = 0;
    common::Uint64 readMsgTime;
    std::uint32_t reqSessionId = 0;
    types::SessionType reqSessionType = types::SessionType::Unknown;
    bool isDesc = false;
    std::int32_t defaultCount = 2;
    bool rangesCounted = false;
    common::Uint64 rangeBegin;
    common::Uint64 rangeEnd;
    bool isFront = false;
    bool includeTimestamp = false;
    bool isLocalLoad = false;
    std::int32_t resultCode = 200;
    std::uint8_t preLoadCount = 20;
    bool isPreLoad = false;
    // The span fetched lies beyond ranges completed after the local read (another fetch of the
    // same span stored them meanwhile): their messages are not in the page list.
    bool fetchSkippedStored = false;
    // The gap fetched ends at an older stored range: the history goes on past the gap, whatever
    // the reply's more flag says of the gap itself.
    bool gapEndsAtOlderRange = false;
    // The conversation's ended fetches counted before the page's last read of the store.
    std::uint64_t endingsAtRead = 0;
    // The page's last read of the store found it whole and the page after it stored whole too,
    // so it starts no pre-load.
    bool nextPageStored = false;

private:
    // The time the page's first local read starts from.
    common::Uint64 pageReadTime() const;
    // How many pages a pre-load fetching from `edge` asks after its own.
    std::uint8_t pagesAheadFrom(std::uint64_t edge) const;
    // The time a repeated read starts from: one step towards the page when the time itself
    // belongs to it.
    common::Uint64 rereadTime() const;
    // Whether the complete range holding the far edge of `page` (read in the same transaction
    // as `ranges`) holds the next page whole, as that page's pre-load would count it.
    bool storedWholeBeyond(const std::vector<database::message::SyncInfo>& ranges,
                           const std::list<types::MessageItem>& page, std::uint32_t sessionId,
                           std::uint32_t sessionType, bool front) const;
    // How many messages the pre-load asks: the page's own count when it is larger than
    // `preLoadCount`, so the caller's next page is read from the store whole.
    std::uint8_t nextPageCount() const;
    // Trims to the asked count around the time, clears the sync marks and delivers.
    void finish(std::shared_ptr<result::MessageRecordResult> result, bool hasMore);
};

}  // namespace parlo::service::im
