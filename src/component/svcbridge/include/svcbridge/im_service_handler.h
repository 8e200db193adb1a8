#pragma once

#include <cstdint>
#include <memory>

#include "parlo/service/result/message_results.h"

namespace qel::pub {

// The result handlers of the message facade's requests (docs/svcbridge.md, "Message records").
// Each runs in the result-handler frame and posts its success event for 200, else its failure
// event, with the request id as wparam and the result object (interface/pub/
// message_record_results.h) or text as lparam and obj2.
class IMServiceHandler {
public:
    using MessageRecordResult = parlo::service::result::MessageRecordResult;
    using ImageRecordResult = parlo::service::result::ImageRecordResult;
    using SearchMessageByTotalResult = parlo::service::result::SearchMessageByTotalResult;
    using RoamingContextResult = parlo::service::result::RoamingContextResult;
    using OfflineFileRecordResult = parlo::service::result::OfflineFileRecordResult;
    using RecallMessageResult = parlo::service::result::RecallMessageResult;
    using UpdateExtendDataResult = parlo::service::result::UpdateExtendDataResult;
    using GetExtendDataResult = parlo::service::result::GetExtendDataResult;

    // A page the business-notice centre asked for goes to the notice worker instead.
    static void OnGetMessageRecord(std::uint32_t reqid, std::shared_ptr<MessageRecordResult> result);
    // Posts only on success.
    static void OnGetMessageImageRecord(std::uint32_t reqid, std::shared_ptr<ImageRecordResult> result);
    static void OnSearchMessage(std::uint32_t reqid, std::shared_ptr<MessageRecordResult> result);
    static void OnSearchMessageByTotal(std::uint32_t reqid,
                                       std::shared_ptr<SearchMessageByTotalResult> result);
    static void OnGetRoamingMessage(std::uint32_t reqid, std::shared_ptr<MessageRecordResult> result);
    static void OnGetRoamingContext(std::uint32_t reqid, std::shared_ptr<RoamingContextResult> result);
    static void OnSearchRoamingMessage(std::uint32_t reqid, std::shared_ptr<MessageRecordResult> result);
    static void OnGetFileRecord(std::uint32_t reqid, std::shared_ptr<OfflineFileRecordResult> result);
    // No plug-in reads this answer: completes the request, posts nothing.
    static void OnGetFileRecordByTotal(std::uint32_t reqid, std::shared_ptr<OfflineFileRecordResult> result);
    // EVT_RECALL_MESSAGE_RESULT in every case; the object holds the code and the caller's tag.
    static void OnRecallMessage(std::uint32_t reqid, std::shared_ptr<RecallMessageResult> result);
    static void OnUpdateExtendDataAsync(std::uint32_t reqid, std::shared_ptr<UpdateExtendDataResult> result);
    static void OnGetExtendDataByIdAsync(std::uint32_t reqid, std::shared_ptr<GetExtendDataResult> result);
};

}  // namespace qel::pub
