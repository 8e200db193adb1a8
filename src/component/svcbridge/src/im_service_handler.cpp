#include "svcbridge/im_service_handler.h"

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/handle_request_result.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;

constexpr std::int32_t kSuccess = 200;

// The success event for 200, else the failure event (none when 0); the code as wparam.
void postOutcome(const parlo::service::result::BaseResult& result, std::int32_t success,
                 std::int32_t failure) {
    const std::int32_t event = result.resultcode == kSuccess ? success : failure;
    if (event) notify_event(0, event, result.resultcode, 0, nullptr);
}

// The session a history, search or roaming request was filed for, as a log line.
void logSession(const wchar_t* handler, const RequestParam& request) {
    QEL_LOG_INFO(L"%ls sessionId=%u, sessionType=%u", handler, request.Get<std::uint32_t>(0),
                 request.Get<std::uint32_t>(1));
}

#define COMPLETE(handler) HandleRequestResult(QEL_WFILE, __LINE__, handler, reqid, result)

}  // namespace

void IMServiceHandler::OnGetMessageRecord(std::uint32_t reqid, std::shared_ptr<MessageRecordResult> result) {
    const auto request = COMPLETE(L"IMServiceHandler::OnGetMessageRecord");
    if (!request) return;
    logSession(L"IMServiceHandler::OnGetMessageRecord", *request);
    postOutcome(*result, ev::EVT_GET_MESSAGE_RECORD_SUCCESS, ev::EVT_GET_MESSAGE_RECORD_FAILED);
}

void IMServiceHandler::OnGetMessageImageRecord(std::uint32_t reqid,
                                               std::shared_ptr<ImageRecordResult> result) {
    const auto request = COMPLETE(L"IMServiceHandler::OnGetMessageImageRecord");
    if (!request) return;
    QEL_LOG_INFO(L"IMServiceHandler::OnGetMessageImageRecord sessionId=%u, sessionType=%u, front=%d",
                 request->Get<std::uint32_t>(0), request->Get<std::uint32_t>(1),
                 static_cast<int>(request->Get<bool>(4)));
    postOutcome(*result, ev::EVT_GET_MESSAGE_IMAGE_RECORD_RESULT, 0);
}

void IMServiceHandler::OnSearchMessage(std::uint32_t reqid, std::shared_ptr<MessageRecordResult> result) {
    const auto request = COMPLETE(L"IMServiceHandler::OnSearchMessage");
    if (!request) return;
    logSession(L"IMServiceHandler::OnSearchMessage", *request);
    postOutcome(*result, ev::EVT_SEARCH_MESSAGE_SUCCESS, ev::EVT_SEARCH_MESSAGE_FAILED);
}

void IMServiceHandler::OnSearchMessageByTotal(std::uint32_t reqid,
                                              std::shared_ptr<SearchMessageByTotalResult> result) {
    COMPLETE(L"IMServiceHandler::OnSearchMessageByTotal");
    postOutcome(*result, ev::EVT_SEARCH_MESSAGE_BY_TOTAL_SUCCESS, ev::EVT_SEARCH_MESSAGE_BY_TOTAL_FAILED);
}

void IMServiceHandler::OnGetRoamingMessage(std::uint32_t reqid, std::shared_ptr<MessageRecordResult> result) {
    const auto request = COMPLETE(L"IMServiceHandler::OnGetRoamingMessage");
    if (!request) return;
    logSession(L"IMServiceHandler::OnGetRoamingMessage", *request);
    postOutcome(*result, ev::EVT_GET_ROAMING_MESSAGE_SUCCESS, ev::EVT_GET_ROAMING_MESSAGE_FAILED);
}

void IMServiceHandler::OnGetRoamingContext(std::uint32_t reqid,
                                           std::shared_ptr<RoamingContextResult> result) {
    const auto request = COMPLETE(L"IMServiceHandler::OnGetRoamingContext");
    if (!request) return;
    logSession(L"IMServiceHandler::OnGetRoamingContext", *request);
    postOutcome(*result, ev::EVT_GET_ROAMING_CONTEXT_SUCCESS, ev::EVT_GET_ROAMING_CONTEXT_FAILED);
}

void IMServiceHandler::OnSearchRoamingMessage(std::uint32_t reqid,
                                              std::shared_ptr<MessageRecordResult> result) {
    const auto request = COMPLETE(L"IMServiceHandler::OnSearchRoamingMessage");
    if (!request) return;
    logSession(L"IMServiceHandler::OnSearchRoamingMessage", *request);
    postOutcome(*result, ev::EVT_SEARCH_ROAMING_MESSAGE_SUCCESS, ev::EVT_SEARCH_ROAMING_MESSAGE_FAILED);
}

void IMServiceHandler::OnGetFileRecord(std::uint32_t reqid, std::shared_ptr<OfflineFileRecordResult> result) {
    COMPLETE(L"IMServiceHandler::OnGetFileRecord");
    postOutcome(*result, ev::EVT_GET_FILE_RECORD_SUCCESS, ev::WM_GLB_SVCBRIDGE_GET_OFFILE_FILES_FAILED);
}

void IMServiceHandler::OnGetFileRecordByTotal(std::uint32_t reqid,
                                              std::shared_ptr<OfflineFileRecordResult> result) {
    COMPLETE(L"IMServiceHandler::OnGetFileRecordByTotal");
}

void IMServiceHandler::OnRecallMessage(std::uint32_t reqid, std::shared_ptr<RecallMessageResult> result) {
    const auto request = COMPLETE(L"IMServiceHandler::OnRecallMessage");
    if (!request) return;
    notify_event(0, ev::EVT_RECALL_MESSAGE_RESULT, result->resultcode,
                 static_cast<intptr_t>(request->Get<std::int64_t>(0)), nullptr);
}

void IMServiceHandler::OnUpdateExtendDataAsync(std::uint32_t reqid,
                                               std::shared_ptr<UpdateExtendDataResult> result) {
    COMPLETE(L"IMServiceHandler::OnUpdateExtendDataAsync");
    postOutcome(*result, ev::EVT_UPDATE_EXTEND_DATA_SUCCESS, ev::EVT_UPDATE_EXTEND_DATA_FAILED);
}

void IMServiceHandler::OnGetExtendDataByIdAsync(std::uint32_t reqid,
                                                std::shared_ptr<GetExtendDataResult> result) {
    COMPLETE(L"IMServiceHandler::OnGetExtendDataByIdAsync");
    postOutcome(*result, ev::EVT_GET_EXTEND_DATA_SUCCESS, ev::EVT_GET_EXTEND_DATA_FAILED);
}

}  // namespace qel::pub
