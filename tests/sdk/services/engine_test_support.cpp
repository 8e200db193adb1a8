/*
 * Helpers for engine tests: timings swapped for a scope, bounded waiting, and a recorder for
 * results. The callbacks append under a mutex and signal a condition variable, on which waitFor
 * sleeps.
 */
#include "engine_test_support.h"

#include <thread>

#include "hang_guard.h"
#include "parlo_services/task_pool_mgr.h"

namespace services_test {

ScopedEngineTimings::ScopedEngineTimings(const parlo::manager::EngineTimings& timings)
    : saved_(parlo::manager::engineTimings()) {
    parlo::manager::setEngineTimings(timings);
}

ScopedEngineTimings::~ScopedEngineTimings() {
    parlo::manager::setEngineTimings(saved_);
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    return hang_guard::poll_until(condition, limit);
}

void drainIMCallbacks() {
    // Relies on the callbacks running in queue order; called on the callback thread itself, it
    // would wait forever.
    std::promise<void> drained;
    parlo::manager::taskPoolMgr.callbackByIM([&drained] { drained.set_value(); });
    drained.get_future().wait();
}

std::function<void(std::uint32_t, std::shared_ptr<parlo::service::result::BaseResult>)>
Deliveries::callback() {
    return [this](std::uint32_t reqid, std::shared_ptr<parlo::service::result::BaseResult> result) {
        // The cast is unchecked, so each result must be a non-null ValueResult. The callback holds
        // a bare this: the Deliveries object has to outlive it.
        const auto* valued = static_cast<const ValueResult*>(result.get());
        std::lock_guard lock(mutex_);
        deliveries_.push_back(
            {reqid, result->resultcode, result->resultmsg, valued->value, std::this_thread::get_id()});
        changed_.notify_all();
    };
}

std::vector<Deliveries::Delivery> Deliveries::list() const {
    std::lock_guard lock(mutex_);
    return deliveries_;
}

std::size_t Deliveries::count() const {
    std::lock_guard lock(mutex_);
    return deliveries_.size();
}

bool Deliveries::waitFor(std::size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, hang_guard::limit(limit), [&] { return deliveries_.size() >= count; });
}

}  // namespace services_test
