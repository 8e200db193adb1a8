#pragma once

#include <cstdint>
#include <memory>
#include <parlo/service/result/base_result.h>

#include "svcbridge/request_param.h"

namespace qel::pub {

// The first step of every result handler of the bridge: closes the request in the request
// manager, logs the outcome under the caller's source file and line, shows users "网络异常" for
// the SDK's network and data failures (the code stays) and schedules or drops a kept retry.
// Returns the request's filed arguments, null when the id is not filed (within 100 ms).
std::shared_ptr<RequestParam> HandleRequestResult(
    const wchar_t* sourceFile, std::int32_t line, const wchar_t* handlerName, std::uint32_t reqid,
    const std::shared_ptr<parlo::service::result::BaseResult>& result);

}  // namespace qel::pub
