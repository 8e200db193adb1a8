/*
 * Checks how HandlerMgr keeps the application's handlers and carries a request's result back to
 * its callback. The first test builds a HandlerMgr of its own; the others use the global
 * handlerMgr and file their requests in the global serviceCenterMgr, where the callback is looked
 * up by request id. Results go out by three routes: callback delivers on the calling thread, while
 * callbackByIM and callbackByPool are followed by a wait. The Deliveries object collects what
 * arrives.
 */
#include "parlo_services/handler_mgr.h"

#include <gtest/gtest.h>
#include <thread>

#include "engine_test_support.h"
#include "null_handlers.h"
#include "parlo/handler/notify_handler.h"
#include "parlo/handler/user_sync_handler.h"
#include "parlo_core/log_capture.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_services/task_pool_mgr.h"
#include "test_requests.h"

using namespace std::chrono_literals;
using namespace services_test;
using sdk_fakes::NullNotifyHandler;
using sdk_fakes::NullUserSyncHandler;
using parlo::manager::handlerMgr;
using parlo::manager::serviceCenterMgr;

namespace {

// A filed request that nothing runs: the test completes it.
std::uint32_t fileRequest(parlo::service::ResultCallback callback) {
    // The request is filed under the id it made for itself, so the id returned here is the key
    // that handlerMgr and serviceCenterMgr find it by.
    auto request = std::make_shared<EchoRequest>();
    serviceCenterMgr.insertTask(request->getReqid(), request, std::move(callback));
    return request->getReqid();
}

}  // namespace

TEST(HandlerMgr, EmptySyncHandlersDisableTheirModules) {
    parlo::manager::HandlerMgr handlers;
    auto notify = std::make_shared<NullNotifyHandler>();
    auto user = std::make_shared<NullUserSyncHandler>();
    handlers.setHandler(notify, user, nullptr, nullptr, nullptr);
    EXPECT_EQ(handlers.getNotifyHandler(), notify);
    EXPECT_EQ(handlers.getUserSyncHandler(), user);
    EXPECT_TRUE(handlers.isUserEnabled());
    // The three flags are joined with ||, so a single module left enabled without a handler fails
    // the check.
    EXPECT_FALSE(handlers.isGroupEnabled() || handlers.isEnterpriseEnabled() || handlers.isFriendEnabled());
    EXPECT_EQ(handlers.getGroupSyncHandler(), nullptr);

    // The notify handler is mandatory: a call without one is refused as a whole. The user handler
    // passed as null in the same call therefore doesn't clear the stored one, and the user module
    // stays enabled.
    parlo::log::CapturingAppender capture;
    handlers.setHandler(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(capture.contains("notifyHandler is nullptr!!"));
    EXPECT_EQ(handlers.getNotifyHandler(), notify);
    EXPECT_TRUE(handlers.isUserEnabled());
}

TEST(HandlerMgr, CallbackDeliversOnTheCallingThreadOnceAndWithdrawsTheRequest) {
    Deliveries deliveries;
    const auto reqid = fileRequest(deliveries.callback());
    handlerMgr.callback(reqid, valueResult(4));
    // Nothing waits before this count, so the delivery must have happened inside callback itself.
    ASSERT_EQ(deliveries.count(), 1u);
    EXPECT_EQ(deliveries.list().front().thread, std::this_thread::get_id());
    EXPECT_EQ(deliveries.list().front().value, 4);
    EXPECT_FALSE(serviceCenterMgr.exists(reqid));

    // The first delivery withdrew the request together with its callback, so a second result for
    // the same id finds nothing to call and is logged, not delivered.
    parlo::log::CapturingAppender capture;
    handlerMgr.callback(reqid, valueResult(4));
    EXPECT_EQ(deliveries.count(), 1u);
    EXPECT_TRUE(capture.contains(" reqid=" + std::to_string(reqid) + ", callback is nullptr!!"));
}

TEST(HandlerMgr, ARequestWithoutCallbackIsRemovedAndGetsNothing) {
    parlo::log::CapturingAppender capture;
    // With no callback there is nobody to tell, yet the request must still leave the service
    // centre, or it would stay filed. The log line marks it with isInner=1.
    const auto reqid = fileRequest(nullptr);
    handlerMgr.callback(reqid, valueResult(1));
    EXPECT_FALSE(serviceCenterMgr.exists(reqid));
    EXPECT_TRUE(capture.contains(" reqid=" + std::to_string(reqid) + ", isInner=1,"));
}

TEST(HandlerMgr, CancelledRequestsGetTheCancellationWhateverTheyProduced) {
    Deliveries deliveries;
    // The pointers to members let one loop body drive the three routes, and the operation name
    // tells which one failed.
    const struct {
        const char* operation;
        void (parlo::manager::HandlerMgr::*deliver)(std::uint32_t,
                                                    std::shared_ptr<parlo::service::result::BaseResult>);
    } cases[] = {{"callback", &parlo::manager::HandlerMgr::callback},
                 {"callbackByIM", &parlo::manager::HandlerMgr::callbackByIM},
                 {"callbackByPool", &parlo::manager::HandlerMgr::callbackByPool}};
    // Deliveries accumulate over the loop because one collector serves all cases: the waits are
    // for 1, 2 and then 3. Once the wait succeeds, back() is the delivery of the current case.
    std::size_t expected = 0;
    for (const auto& c : cases) {
        const auto reqid = fileRequest(deliveries.callback());
        // Cancelling comes before the result is handed over, so the value 9 must be replaced by
        // the cancellation, code 60002 with its message.
        serviceCenterMgr.cancelTask(reqid);
        (handlerMgr.*c.deliver)(reqid, valueResult(9));
        ASSERT_TRUE(deliveries.waitFor(++expected)) << c.operation;
        const auto delivery = deliveries.list().back();
        EXPECT_EQ(delivery.reqid, reqid) << c.operation;
        EXPECT_EQ(delivery.resultcode, 60002) << c.operation;
        EXPECT_EQ(delivery.resultmsg, L"操作已取消") << c.operation;
        // The service centre is global, so the cancelled request is taken out here and not left
        // for later tests.
        serviceCenterMgr.remove(reqid);
    }
}

TEST(HandlerMgr, IMDeliveriesRunInTheOrderTheyWereMadeAfterTheCallReturns) {
    Deliveries deliveries;
    std::promise<void> release;
    // Holds the IM-callback thread until both deliveries are queued.
    parlo::manager::taskPoolMgr.callbackByIM([future = release.get_future().share()] { future.wait(); });
    const auto first = fileRequest(deliveries.callback());
    const auto second = fileRequest(deliveries.callback());
    handlerMgr.callbackByIM(first, valueResult(1));
    handlerMgr.callbackByIM(second, valueResult(2));
    // The IM thread is still blocked on the promise, so a count above zero would mean that
    // callbackByIM had delivered on the calling thread.
    EXPECT_EQ(deliveries.count(), 0u);
    // Both requests are withdrawn while their deliveries are still queued. That the results arrive
    // all the same shows that a queued delivery doesn't depend on its request still being filed.
    serviceCenterMgr.remove(first);
    serviceCenterMgr.remove(second);
    release.set_value();
    ASSERT_TRUE(deliveries.waitFor(2));
    const auto list = deliveries.list();
    EXPECT_EQ(list[0].reqid, first);
    EXPECT_EQ(list[1].reqid, second);
}
