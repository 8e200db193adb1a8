#include "parlo_services/base_service.h"

#include <chrono>
#include <thread>

#include "parlo_core/utils.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_services/task_pool_mgr.h"

namespace parlo::service {
namespace {

// Lets the request's start return (and its caller take the id) before the body runs.
constexpr std::chrono::milliseconds bodyDelay{6};

// Withdraws the request however its body ends, so neither its entry nor its filter record stays.
class WithdrawalOnExit {
public:
    explicit WithdrawalOnExit(std::uint32_t reqid) : reqid_(reqid) {}
    ~WithdrawalOnExit() { manager::serviceCenterMgr.withdraw(reqid_); }
    WithdrawalOnExit(const WithdrawalOnExit&) = delete;
    WithdrawalOnExit& operator=(const WithdrawalOnExit&) = delete;

private:
    std::uint32_t reqid_;
};

}  // namespace

BaseService::BaseService() : reqid(common::Utils::nextRequestId()) {}

void BaseService::markCancelled(std::uint32_t id) {
    if (id != 0 && id != getReqid()) return;
    cancelled = true;
    cancel();
}

void BaseService::runOnPool(std::uint32_t reqid, std::function<void()> body) {
    manager::taskPoolMgr.postTask([reqid, body = std::move(body)] {
        std::this_thread::sleep_for(bodyDelay);
        runToEnd(reqid, body);
    });
}

void BaseService::runToEnd(std::uint32_t reqid, const std::function<void()>& body) {
    const WithdrawalOnExit withdrawal(reqid);
    body();
}

}  // namespace parlo::service
