#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

#include "parlo/service/result/base_result.h"
#include "parlo_net/engine_timings.h"

namespace services_test {

// Shortened engine timings for the life of a scope.
class ScopedEngineTimings {
public:
    explicit ScopedEngineTimings(const parlo::manager::EngineTimings& timings);
    ~ScopedEngineTimings();
    ScopedEngineTimings(const ScopedEngineTimings&) = delete;
    ScopedEngineTimings& operator=(const ScopedEngineTimings&) = delete;

private:
    parlo::manager::EngineTimings saved_;
};

// True as soon as `condition` holds; false when it still fails after `limit`.
bool eventually(const std::function<bool()>& condition,
                std::chrono::milliseconds limit = std::chrono::seconds(10));

// Waits until the IM-callback thread has run everything queued before this call.
void drainIMCallbacks();

struct ValueResult : parlo::service::result::BaseResult {
    int value = 0;
};

// What the callbacks of a test received, in the order they ran.
class Deliveries {
public:
    struct Delivery {
        std::uint32_t reqid;
        int resultcode;
        std::wstring resultmsg;
        int value;
        std::thread::id thread;
    };

    // A callback that records into this object.
    std::function<void(std::uint32_t, std::shared_ptr<parlo::service::result::BaseResult>)> callback();
    std::vector<Delivery> list() const;
    std::size_t count() const;
    bool waitFor(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::vector<Delivery> deliveries_;
};

}  // namespace services_test
