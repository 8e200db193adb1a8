#pragma once

// Local requests for the tests, built on the request bases as the SDK's own local requests are.

#include <atomic>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "engine_test_support.h"
#include "parlo_services/base_service.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/result_codes.h"
#include "parlo_services/service_center_mgr.h"

namespace services_test {

inline std::shared_ptr<ValueResult> valueResult(int value) {
    auto result = std::make_shared<ValueResult>();
    result->resultcode = parlo::service::RESULT_SUCCESS;
    result->value = value;
    return result;
}

// The ids of the requests in the order their bodies handed results to the IM-callback thread.
struct CompletionOrder {
    std::mutex mutex;
    std::vector<std::uint32_t> reqids;

    void deliver(std::uint32_t reqid, int value) {
        std::lock_guard lock(mutex);
        reqids.push_back(reqid);
        parlo::manager::handlerMgr.callbackByIM(reqid, valueResult(value));
    }
};

inline CompletionOrder& completionOrder() {
    static CompletionOrder order;
    return order;
}

// Answers with its value from a pool worker.
class EchoRequest : public parlo::service::BaseServiceLocal {
public:
    std::uint32_t doService(int value) {
        runOnPool(getReqid(), [reqid = getReqid(), value] { completionOrder().deliver(reqid, value); });
        return getReqid();
    }
};

// Held until the test opens the gate of the running test.
class Gate {
public:
    void reset() {
        std::lock_guard lock(mutex_);
        promise_ = std::promise<void>();
        opened_ = promise_.get_future().share();
    }
    void open() {
        std::lock_guard lock(mutex_);
        promise_.set_value();
    }
    std::shared_future<void> opened() {
        std::lock_guard lock(mutex_);
        return opened_;
    }

private:
    std::mutex mutex_;
    std::promise<void> promise_;
    std::shared_future<void> opened_ = promise_.get_future().share();
};

inline Gate& gate() {
    static Gate instance;
    return instance;
}

// Delivers 1 once the gate opens; one class per argument list.
template <class... Args>
class GatedRequest : public parlo::service::BaseServiceLocal {
public:
    std::uint32_t doService(const Args&...) {
        runOnPool(getReqid(), [reqid = getReqid(), opened = gate().opened()] {
            opened.wait();
            parlo::manager::handlerMgr.callbackByIM(reqid, valueResult(1));
        });
        return getReqid();
    }
};

// How many DeliveredThenHeldRequest bodies have handed their result over.
inline std::atomic<int>& handedOver() {
    static std::atomic<int> count{0};
    return count;
}

// Hands its value over for delivery at once, then stays filed, its work unfinished, until the gate
// of the running test opens.
class DeliveredThenHeldRequest : public parlo::service::BaseServiceLocal {
public:
    std::uint32_t doService(int value) {
        runOnPool(getReqid(), [reqid = getReqid(), value, opened = gate().opened()] {
            parlo::manager::handlerMgr.callbackByIM(reqid, valueResult(value));
            ++handedOver();
            opened.wait();
        });
        return getReqid();
    }
};

// Completes inside its own start, as a request whose work is already done may.
class ImmediateRequest : public parlo::service::BaseServiceLocal {
public:
    std::uint32_t doService(int value) {
        parlo::manager::handlerMgr.callbackByIM(getReqid(), valueResult(value));
        parlo::manager::serviceCenterMgr.remove(getReqid());
        return getReqid();
    }
};

// Its body fails instead of delivering.
class ThrowingBodyRequest : public parlo::service::BaseServiceLocal {
public:
    std::uint32_t doService(int) {
        runOnPool(getReqid(), [] { throw std::runtime_error("body failed"); });
        return getReqid();
    }
};

// The id of the last request of the refusing kinds below.
inline std::uint32_t& lastRefusedId() {
    static std::uint32_t id = 0;
    return id;
}

class RefusedStartRequest : public parlo::service::BaseServiceLocal {
public:
    std::uint32_t doService(int) {
        lastRefusedId() = getReqid();
        return 0;
    }
};

class ThrowingStartRequest : public parlo::service::BaseServiceLocal {
public:
    std::uint32_t doService(int) {
        lastRefusedId() = getReqid();
        throw std::runtime_error("start failed");
    }
};

}  // namespace services_test
