#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <set>
#include <thread>

#include "engine_test_support.h"
#include "parlo_core/log_capture.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_services/task_pool_mgr.h"
#include "test_requests.h"
#include "winport/clock.h"

using namespace std::chrono_literals;
using namespace services_test;
using parlo::manager::serviceCenterMgr;

namespace {

// A facade's callback takes its own record; the centre keeps it in its one untyped form.
Deliveries* typedTarget = nullptr;
void typedCallback(unsigned int reqid, std::shared_ptr<ValueResult> result) {
    typedTarget->callback()(reqid, std::move(result));
}

}  // namespace

TEST(ServiceCenterMgr, LocalRequestsDeliverOnceEachOnTheIMThreadInCompletionOrder) {
    Deliveries deliveries;
    typedTarget = &deliveries;
    {
        std::lock_guard lock(completionOrder().mutex);
        completionOrder().reqids.clear();
    }
    std::set<std::uint32_t> started;
    for (int i = 0; i < 200; ++i) {
        const std::uint32_t reqid = serviceCenterMgr.doService<EchoRequest>(typedCallback, i);
        ASSERT_NE(reqid, 0u);
        started.insert(reqid);
    }
    ASSERT_EQ(started.size(), 200u);
    ASSERT_TRUE(deliveries.waitFor(200));
    drainIMCallbacks();

    const auto list = deliveries.list();
    ASSERT_EQ(list.size(), 200u);
    std::vector<std::uint32_t> delivered;
    for (const auto& delivery : list) {
        delivered.push_back(delivery.reqid);
        EXPECT_EQ(delivery.thread, list.front().thread);
        EXPECT_EQ(delivery.resultcode, 200);
    }
    EXPECT_NE(list.front().thread, std::this_thread::get_id());
    std::lock_guard lock(completionOrder().mutex);
    EXPECT_EQ(delivered, completionOrder().reqids);
    EXPECT_EQ(std::set<std::uint32_t>(delivered.begin(), delivered.end()), started);
    for (const std::uint32_t reqid : started) EXPECT_FALSE(serviceCenterMgr.isCancelled(reqid));
}

TEST(ServiceCenterMgr, AnIdenticalCallJoinsTheRunningRequestAndGetsNoCallback) {
    gate().reset();
    Deliveries first, second, other;
    const auto reqid =
        serviceCenterMgr.doService<GatedRequest<std::string>>(first.callback(), std::string("k"));
    EXPECT_EQ(serviceCenterMgr.doService<GatedRequest<std::string>>(second.callback(), std::string("k")),
              reqid);
    // A call without a callback never joins one with, nor other arguments.
    const auto inner = serviceCenterMgr.doServiceNoCB<GatedRequest<std::string>>(std::string("k"));
    const auto different =
        serviceCenterMgr.doService<GatedRequest<std::string>>(other.callback(), std::string("j"));
    EXPECT_NE(inner, reqid);
    EXPECT_NE(different, reqid);
    EXPECT_EQ(serviceCenterMgr.joinable<GatedRequest<std::string>>(true, std::string("k")), reqid);
    gate().open();
    ASSERT_TRUE(first.waitFor(1));
    ASSERT_TRUE(other.waitFor(1));
    ASSERT_TRUE(eventually([&] { return !serviceCenterMgr.exists(inner); }));
    drainIMCallbacks();
    EXPECT_EQ(first.count(), 1u);
    EXPECT_EQ(second.count(), 0u);
    EXPECT_EQ(first.list().front().reqid, reqid);
}

// Once a request's result is handed over, an identical call would wait for a delivery that has
// gone: it starts a request of its own, with or without a callback.
TEST(ServiceCenterMgr, AnIdenticalCallAfterTheResultWasHandedOverStartsItsOwnRequest) {
    for (const bool withCallback : {true, false}) {
        SCOPED_TRACE(withCallback ? "with a callback" : "without a callback");
        gate().reset();
        handedOver() = 0;
        Deliveries first, second;
        const auto start = [withCallback](Deliveries& deliveries) {
            return withCallback
                       ? serviceCenterMgr.doService<DeliveredThenHeldRequest>(deliveries.callback(), 4)
                       : serviceCenterMgr.doServiceNoCB<DeliveredThenHeldRequest>(4);
        };
        std::uint32_t reqid = 0;
        std::uint32_t again = 0;
        {
            // However the checks end, the held bodies finish.
            const struct OpenGateAtEnd {
                ~OpenGateAtEnd() { gate().open(); }
            } opening;
            reqid = start(first);
            ASSERT_TRUE(eventually([] { return handedOver() == 1; }));
            ASSERT_TRUE(serviceCenterMgr.exists(reqid)) << "the first request still works";

            again = start(second);
            EXPECT_NE(again, 0u);
            EXPECT_NE(again, reqid);
            EXPECT_TRUE(eventually([] { return handedOver() == 2; }, 2s)) << "the second call did no work";
            if (withCallback) {
                ASSERT_TRUE(second.waitFor(1, 2s));
                EXPECT_EQ(second.list().front().reqid, again);
            }
        }
        ASSERT_TRUE(
            eventually([&] { return !serviceCenterMgr.exists(reqid) && !serviceCenterMgr.exists(again); }));
        drainIMCallbacks();
        EXPECT_EQ(first.count(), withCallback ? 1u : 0u);
        EXPECT_EQ(second.count(), withCallback ? 1u : 0u);
    }
}

TEST(ServiceCenterMgr, ACancelledRequestGetsTheCancellation) {
    gate().reset();
    Deliveries deliveries;
    const auto reqid = serviceCenterMgr.doService<GatedRequest<int>>(deliveries.callback(), 60002);
    serviceCenterMgr.cancelTask(reqid);
    EXPECT_TRUE(serviceCenterMgr.isCancelled(reqid));
    EXPECT_TRUE(serviceCenterMgr.getService(reqid)->isCancelled());
    gate().open();
    ASSERT_TRUE(deliveries.waitFor(1));
    const auto delivery = deliveries.list().front();
    EXPECT_EQ(delivery.reqid, reqid);
    EXPECT_EQ(delivery.resultcode, 60002);
    EXPECT_EQ(delivery.resultmsg, L"操作已取消");
}

// Filed before it starts, a request that completes inside its start finds its callback, and
// leaves no filter record behind for a later identical call to join.
TEST(ServiceCenterMgr, ARequestCompletingInsideItsStartGetsExactlyOneCallback) {
    parlo::log::CapturingAppender capture;
    Deliveries first, second;
    const auto reqid = serviceCenterMgr.doService<ImmediateRequest>(first.callback(), 5);
    ASSERT_NE(reqid, 0u);
    ASSERT_TRUE(first.waitFor(1, 2s));
    const auto again = serviceCenterMgr.doService<ImmediateRequest>(second.callback(), 5);
    EXPECT_NE(again, reqid);
    ASSERT_TRUE(second.waitFor(1, 2s));
    drainIMCallbacks();
    EXPECT_EQ(first.count(), 1u);
    EXPECT_EQ(first.list().front().value, 5);
    EXPECT_FALSE(capture.contains("callback is nullptr!!"));
    EXPECT_FALSE(capture.contains("don't exsit!"));
    EXPECT_FALSE(serviceCenterMgr.isCancelled(reqid));
}

// A body that throws still takes its request and filter record with it.
TEST(ServiceCenterMgr, ARequestWhoseBodyThrowsIsRemoved) {
    parlo::log::CapturingAppender capture;
    Deliveries deliveries;
    const auto reqid = serviceCenterMgr.doService<ThrowingBodyRequest>(deliveries.callback(), 3);
    ASSERT_TRUE(
        eventually([&] { return capture.contains("TaskPoolMgr invoke task std::exception. body failed"); }));
    EXPECT_FALSE(serviceCenterMgr.exists(reqid));
    const auto next = serviceCenterMgr.doService<ThrowingBodyRequest>(deliveries.callback(), 3);
    EXPECT_NE(next, reqid);
    EXPECT_NE(next, 0u);
}

TEST(ServiceCenterMgr, AStartThatRefusesOrThrowsIsWithdrawn) {
    parlo::log::CapturingAppender capture;
    Deliveries deliveries;
    EXPECT_EQ(serviceCenterMgr.doService<RefusedStartRequest>(deliveries.callback(), 1), 0u);
    const std::uint32_t refused = lastRefusedId();
    EXPECT_EQ(serviceCenterMgr.doService<ThrowingStartRequest>(deliveries.callback(), 1), 0u);
    const std::uint32_t thrown = lastRefusedId();
    EXPECT_TRUE(capture.contains("std::exception: start failed"));
    for (const std::uint32_t reqid : {refused, thrown}) EXPECT_FALSE(serviceCenterMgr.exists(reqid)) << reqid;
    // Nothing is left to join: the same calls start afresh.
    EXPECT_EQ(serviceCenterMgr.doService<RefusedStartRequest>(deliveries.callback(), 1), 0u);
    EXPECT_NE(lastRefusedId(), refused);
    EXPECT_EQ(serviceCenterMgr.joinable<ThrowingStartRequest>(true, 1), 0u);
}

// A clock that stands still until told, counting its readings: a waiter that has read it twice
// has computed its deadline and is in its wait.
class CountingClock : public winport::ManualClock {
public:
    steady_time steady_now() const override {
        ++readings;
        return ManualClock::steady_now();
    }
    mutable std::atomic<int> readings{0};
};

TEST(ServiceCenterMgr, LookUpsWaitForAFilingAndGiveUpAfter100msOfTheClock) {
    // Kept for the process: the pool's idle workers read the clock in force at any moment, also
    // just as this test puts the system clock back.
    static CountingClock clock;
    clock.readings = 0;
    winport::ScopedClock installed(clock);
    auto request = std::make_shared<EchoRequest>();
    const std::uint32_t reqid = request->getReqid();

    // The clock stands still: the look-up can only end through the filing it waits for.
    std::atomic<bool> answered{false};
    bool isInner = false;
    std::thread lookUp([&] {
        EXPECT_FALSE(serviceCenterMgr.getCallback(reqid, isInner));
        answered = true;
    });
    EXPECT_TRUE(eventually([&] { return clock.readings >= 2; }));
    EXPECT_FALSE(answered);
    serviceCenterMgr.insertTask(reqid, request, nullptr);
    lookUp.join();
    EXPECT_TRUE(isInner);

    clock.readings = 0;
    std::atomic<bool> gaveUp{false};
    std::thread unknown([&] {
        EXPECT_FALSE(serviceCenterMgr.exists(reqid + 1000000));
        gaveUp = true;
    });
    EXPECT_TRUE(eventually([&] { return clock.readings >= 2; }));
    clock.advance(99ms);
    EXPECT_FALSE(gaveUp);
    clock.advance(1ms);
    EXPECT_TRUE(eventually([&] { return gaveUp.load(); }));
    if (!gaveUp) clock.advance(1h);  // a failed wait still lets the thread end
    unknown.join();

    parlo::log::CapturingAppender capture;
    serviceCenterMgr.remove(reqid);
    serviceCenterMgr.remove(reqid);
    EXPECT_TRUE(capture.contains("reqid [" + std::to_string(reqid) + "] don't exsit!"));
}

TEST(ServiceCenterMgr, CancelAllMarksEveryFiledRequestAndRefilingClearsTheMark) {
    std::vector<std::shared_ptr<EchoRequest>> requests(3);
    for (auto& request : requests) {
        request = std::make_shared<EchoRequest>();
        serviceCenterMgr.insertTask(request->getReqid(), request, nullptr);
    }
    serviceCenterMgr.cancelTask(requests[0]->getReqid() + 1000000);  // unknown: nothing changes
    EXPECT_FALSE(requests[0]->isCancelled());
    serviceCenterMgr.cancelAllTask();
    for (const auto& request : requests) {
        EXPECT_TRUE(request->isCancelled());
        EXPECT_TRUE(serviceCenterMgr.isCancelled(request->getReqid()));
    }
    serviceCenterMgr.insertTask(requests[0]->getReqid(), requests[0], nullptr);
    EXPECT_FALSE(serviceCenterMgr.isCancelled(requests[0]->getReqid()));
    for (const auto& request : requests) serviceCenterMgr.remove(request->getReqid());
}

TEST(BaseService, CancellingActsForItsOwnIdOrZeroAndIsSeenByOtherThreads) {
    EchoRequest request;
    request.markCancelled(request.getReqid() + 1);
    EXPECT_FALSE(request.isCancelled());
    std::thread reader([&] {
        while (!request.isCancelled()) std::this_thread::yield();
    });
    request.markCancelled(0);
    reader.join();
    EXPECT_TRUE(request.isCancelled());
    EchoRequest next;
    EXPECT_GT(next.getReqid(), request.getReqid());
}
