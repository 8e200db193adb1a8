#pragma once

#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <parlo/types/message.h>
#include <proto/GetSyncMsgRequest.pb.h>
#include <proto/GetSyncMsgResponse.pb.h>

#include "parlo_services/base_service_protobuf.h"
#include "parlo_tables/uint64.h"

namespace parlo::service::im {

// Fetches one conversation's messages between two times, stores them and records which part of
// the span is now complete locally. Delivers nothing of its own; the history pages derive from it.
class GetSyncMsgService : public BaseServiceProtobuf<proto::GetSyncMsgRequest, proto::GetSyncMsgResponse> {
public:
    // The points between the steps of storing a reply, and a history page's points between its
    // local read and its range look-up, and between the look-up and its fetch. A fault hook
    // (tests) that throws in a reply's steps stops the completion as a kill would: what the reply
    // wrote is rolled back.
    enum class StoreStep { MessagesStored, FirstSpanRecorded, SpansRecorded, PageReadLocally, PageLookedUp };
    using FaultHook = void (*)(StoreStep);
    static void setFaultHook(FaultHook hook);

    // The times go out in the caller's order; the recorded span is the ordered pair, ending no
    // later than now. `reqid` 0 keeps the request's own id.
    std::uint32_t doService(std::uint32_t reqid, std::uint32_t sessionId, types::SessionType sessionType,
                            std::uint64_t beginTimestamp, std::uint64_t endTimestamp, std::uint8_t maxCount,
                            bool includeBegin, bool includeEnd);
    void onComplete(std::shared_ptr<proto::GetSyncMsgRequest> request,
                    std::shared_ptr<proto::GetSyncMsgResponse> response) override;

    const std::list<types::MessageItem>& pageMessages() const { return messages; }

    // This fetch on its way covers `leftOut`, a pre-load of its span left out for it: it asks the
    // pages ahead that the pre-load would have asked (no fewer than it asks already) once its reply
    // comes, so the run goes on instead of waiting for a pre-load after this page. A reply already
    // being handled asks what it found.
    void takeOverRun(const GetSyncMsgService& leftOut);

    // Whether a fetch's reply reached the store: set once its writes are committed (or handed to
    // the receive thread's write batch), taken back when that batch's commit fails.
    struct Stored {
        std::atomic<bool> value{false};
    };

protected:
    // Runs the fault hook, if one is set, at `step`.
    static void reached(StoreStep step);
    // Whether the fetched messages are kept as the page list (`pageMessages`); a fetch that
    // delivers no page stores them only.
    virtual bool keepsPage() const { return true; }

    common::Uint64 syncBeginTime;
    common::Uint64 syncEndTime;
    std::list<types::MessageItem> messages;
    std::int32_t syncMode = 3;
    // How many pages the fetch asks ahead of itself, one after another in its direction, each as
    // the reply before it arrives (a pre-load's run); 0 asks none. Raised by another thread while
    // the fetch is on its way (`takeOverRun`).
    std::atomic<std::uint8_t> pagesAhead{0};
    // In such a run, whether the fetch before this one stored its reply: this one's reply is
    // stored only then, so the run's stored pages never leave a gap above a complete span.
    std::shared_ptr<const Stored> before;

private:
    // Asks the page beyond the reply's far edge when the run goes on (`pagesAhead`) and the
    // service has more.
    void askNextPageAhead(const proto::GetSyncMsgRequest& request, const proto::GetSyncMsgResponse& response);
    // Marks the reply stored, and not stored again when the write batch holding it fails.
    void markStored();

    // Stores every item of the reply and appends it to the page list; false when a message
    // could not be stored and is not in the database either.
    bool storeMessages(const proto::GetSyncMsgResponse& response);
    // The spans the reply makes complete and still incomplete.
    bool recordRanges(const proto::GetSyncMsgRequest& request, const proto::GetSyncMsgResponse& response);

    std::shared_ptr<Stored> stored_ = std::make_shared<Stored>();
};

}  // namespace parlo::service::im
