#include "svcbridge/handle_request_result.h"

#include "interface/log_interface.h"
#include "svcbridge/request_mgr.h"

namespace qel::pub {

namespace {

constexpr std::int32_t kSuccess = 200;
constexpr std::int32_t kNetworkFailure = 60100;
constexpr std::int32_t kDataFailure = 60101;
constexpr const wchar_t* kNetworkText = L"网络异常";

}  // namespace

std::shared_ptr<RequestParam> HandleRequestResult(
    const wchar_t* sourceFile, std::int32_t line, const wchar_t* handlerName, std::uint32_t reqid,
    const std::shared_ptr<parlo::service::result::BaseResult>& result) {
    auto* log = log_interface::instance();
    auto& manager = requestMgr();
    const bool succeeded = result->resultcode == kSuccess;
    auto request = manager.GetRequest(reqid);
    if (!request) request = manager.HoldAnswer(reqid, succeeded);
    if (request)
        manager.RemoveRequest(reqid);
    else
        log->write(QEL_ERROR | QEL_LM_ERROR, sourceFile, line,
                   L"%ls reqid '%u' not exsit!!! resultcode: %d, resultmsg: %ls", handlerName, reqid,
                   result->resultcode, result->resultmsg.c_str());

    if (succeeded) {
        manager.RemoveRetry(request);
        log->write(QEL_DEBUG | QEL_LM_INFO, sourceFile, line, L"%ls success. reqid: %u", handlerName, reqid);
        return request;
    }
    manager.ScheduleRetry(request);
    if (result->resultcode == kNetworkFailure || result->resultcode == kDataFailure)
        result->resultmsg = kNetworkText;
    log->write(QEL_ERROR | QEL_LM_ERROR, sourceFile, line,
               L"%ls failed!!! reqid: %u, resultcode: %d, resultmsg: %ls", handlerName, reqid,
               result->resultcode, result->resultmsg.c_str());
    return request;
}

}  // namespace qel::pub
