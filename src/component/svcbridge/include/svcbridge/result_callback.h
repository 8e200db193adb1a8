#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <parlo/service/result/base_result.h>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

#include "interface/log_interface.h"
#include "svcbridge/request_param.h"

namespace qel::pub {

// Where a result handler runs from: its source file and line for the completion lines, and its
// own name ("AuthServiceHandler::OnLoginResult").
struct CallbackSite {
    const wchar_t* file;
    std::int32_t line;
    const wchar_t* name;
};

#define QEL_CALLBACK_SITE(handlerName) (::qel::pub::CallbackSite{QEL_WFILE, __LINE__, (handlerName)})

namespace detail {
// Ends a handler's body after a failed read of its filed arguments; never leaves the frame.
struct FiledArgumentUnreadable {};
}  // namespace detail

// The arguments a facade filed for the request, as a handler's body reads them. A read of a
// missing index or of another type is logged by RequestParam::Get and ends the body: the
// handler posts nothing and no exception reaches the SDK's thread.
class FiledArguments {
public:
    explicit FiledArguments(const RequestParam& request) : request_(request) {}

    template <class T>
    T Get(std::size_t index) const {
        try {
            return request_.Get<T>(index);
        } catch (const std::bad_any_cast&) {
            throw detail::FiledArgumentUnreadable{};
        } catch (const std::logic_error&) {
            throw detail::FiledArgumentUnreadable{};
        }
    }
    std::size_t size() const { return request_.params.size(); }
    bool empty() const { return request_.params.empty(); }
    const std::string& requestName() const { return request_.name; }

private:
    const RequestParam& request_;
};

// Closes the request (HandleRequestResult) and turns a cancelled request into 60002 "操作已取消".
// When nothing was filed and `argumentsRequired`, writes the missing-arguments line. The
// arguments, or null. `result` is not null.
std::shared_ptr<RequestParam> CompleteResultCallback(
    const CallbackSite& site, std::uint32_t reqid,
    const std::shared_ptr<parlo::service::result::BaseResult>& result, bool argumentsRequired = true);

// The SDK's "unknown error", with which a handler answers a request whose result is missing.
inline constexpr std::int32_t kMissingResultCode = 60000;

// Writes the line of a missing result.
void LogMissingResult(const CallbackSite& site, std::uint32_t reqid);

// `result`, or, when the SDK handed over none, a new result of code kMissingResultCode (the line
// written): the request is then completed as a failure and its caller gets the failure, instead
// of the request staying filed and every equal call getting its dead id.
template <class Result>
std::shared_ptr<Result> ResultOrFailure(const CallbackSite& site, std::uint32_t reqid,
                                        std::shared_ptr<Result> result) {
    if (result) return result;
    LogMissingResult(site, reqid);
    auto failure = std::make_shared<Result>();
    failure->resultcode = kMissingResultCode;
    return failure;
}

// The frame of every result handler: completes the request, stops when nothing was filed and
// otherwise runs `body(const FiledArguments&, Result&)`, which reads the code and message as
// completion left them (network failures and cancellations rewritten). The result is held for
// the whole call.
template <class Result, class Body>
void RunResultCallback(const CallbackSite& site, std::uint32_t reqid, std::shared_ptr<Result> result,
                       Body&& body) {
    result = ResultOrFailure(site, reqid, std::move(result));
    const auto request = CompleteResultCallback(site, reqid, result);
    if (!request) return;
    try {
        std::forward<Body>(body)(FiledArguments(*request), *result);
    } catch (const detail::FiledArgumentUnreadable&) {
        // RequestParam::Get has written its line; the handler posts nothing.
    }
}

// The frame of a handler that reads no filed argument and answers even a request that was not
// filed: completes the request, then runs `body(Result&)`.
template <class Result, class Body>
void RunUnfiledResultCallback(const CallbackSite& site, std::uint32_t reqid, std::shared_ptr<Result> result,
                              Body&& body) {
    result = ResultOrFailure(site, reqid, std::move(result));
    CompleteResultCallback(site, reqid, result, false);
    std::forward<Body>(body)(*result);
}

}  // namespace qel::pub
