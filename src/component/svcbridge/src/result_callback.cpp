/*
 * Prepares the answer to a request for its handler. CompleteResultCallback gets the filed request
 * from HandleRequestResult and rewrites the result if that request was cancelled.
 */
#include "svcbridge/result_callback.h"

#include "svcbridge/handle_request_result.h"

namespace qel::pub {

namespace {

constexpr std::int32_t kCancelled = 60002;
constexpr const wchar_t* kCancelledText = L"操作已取消";

}  // namespace

void LogMissingResult(const CallbackSite& site, std::uint32_t reqid) {
    log_interface::instance()->write(QEL_BUG | QEL_LM_ERROR, site.file, site.line,
                                     L"%ls: result is nullptr!!! reqid: %u", site.name, reqid);
}

std::shared_ptr<RequestParam> CompleteResultCallback(
    const CallbackSite& site, std::uint32_t reqid,
    const std::shared_ptr<parlo::service::result::BaseResult>& result, bool argumentsRequired) {
    auto* log = log_interface::instance();
    auto request = HandleRequestResult(site.file, site.line, site.name, reqid, result);
    if (!request) {
        // A handler that needs no arguments gets null without an error line. Otherwise the line is
        // written from result, which must not be null at that point.
        if (!argumentsRequired) return nullptr;
        log->write(QEL_BUG | QEL_LM_ERROR, site.file, site.line,
                   L"%ls: ptrParams is nullptr!!! reqid: %u, resultcode: %d, resultmsg: %ls", site.name,
                   reqid, result->resultcode, result->resultmsg.c_str());
        return nullptr;
    }
    if (request->cancelled) {
        log->write(QEL_DEBUG | QEL_LM_INFO, site.file, site.line,
                   L"%ls success. reqid: %u, but request cancelled!!!", site.name, reqid);
        // The result object is shared with the caller, so a handler that tests for 200 afterwards
        // treats the cancelled request as failed, even though the service carried it out.
        result->resultcode = kCancelled;
        result->resultmsg = kCancelledText;
    }
    return request;
}

}  // namespace qel::pub
