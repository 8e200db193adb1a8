#pragma once

// Plain functions in place of the SDK's facade functions: each call takes a new request id and
// counts itself.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <parlo/service/result/base_result.h>
#include <string>
#include <thread>

#include "hang_guard.h"
#include "svcbridge/biz_notice_worker.h"

namespace svcbridge_test {

using Handler = void (*)(std::uint32_t, std::shared_ptr<parlo::service::result::BaseResult>);

inline std::atomic<std::uint32_t> lastId{1000};
inline std::atomic<int> sdkCalls{0};

inline void ignoreResult(std::uint32_t, std::shared_ptr<parlo::service::result::BaseResult>) {}

inline std::uint32_t sdkUserCall(std::uint32_t, const std::wstring&, Handler) {
    ++sdkCalls;
    return ++lastId;
}

// Returns once the module's notice worker has run everything queued before the call.
inline void drainNoticeWorker() {
    auto done = std::make_shared<std::promise<void>>();
    qel::pub::bizNoticeWorker().Post([done] { done->set_value(); });
    done->get_future().wait();
}

inline bool eventually(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    return hang_guard::poll_until(condition, limit);
}

}  // namespace svcbridge_test
