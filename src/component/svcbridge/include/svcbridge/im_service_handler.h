#pragma once

#include <cstdint>
#include <memory>

#include "parlo/service/result/message_results.h"

namespace qel::pub {

// The result handlers of the message facade's requests. Each completes its request, reads the
// filed arguments it needs and posts its event(s) with the result code as wparam: the success
// event for 200, else the failure event. The result objects plug-ins will read come with the
// message-history work.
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
    // EVT_RECALL_MESSAGE_RESULT in every case: the code as wparam, the caller's tag as lparam.
    static void OnRecallMessage(std::uint32_t reqid, std::shared_ptr<RecallMessageResult> result);
    static void OnUpdateExtendDataAsync(std::uint32_t reqid, std::shared_ptr<UpdateExtendDataResult> result);
    static void OnGetExtendDataByIdAsync(std::uint32_t reqid, std::shared_ptr<GetExtendDataResult> result);
};

}  // namespace qel::pub
