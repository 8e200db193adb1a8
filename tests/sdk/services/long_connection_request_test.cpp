#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <proto/ChangeStatusRequest.pb.h>
#include <proto/ChangeStatusResponse.pb.h>
#include <thread>
#include <vector>

#include "engine_test_support.h"
#include "fake_pack_connection.h"
#include "parlo_base/account_mgr.h"
#include "parlo_core/log_capture.h"
#include "parlo_net/session_pack_mgr.h"
#include "parlo_services/base_service_protobuf.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/host_service_mgr.h"
#include "parlo_services/im/net_keep_alive.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_services/task_pool_mgr.h"
#include "winport/clock.h"

namespace {

using namespace std::chrono_literals;
using parlo::manager::accountMgr;
using parlo::manager::serviceCenterMgr;
using parlo::manager::sessionPackMgr;
using pack_test::FakePackConnection;

// A status change whose completion hands the base response's code and text to its caller.
class StatusRequest
    : public parlo::service::BaseServiceProtobuf<proto::ChangeStatusRequest, proto::ChangeStatusResponse> {
public:
    std::uint32_t doService() {
        createSessionPack(0);
        return send(proto::CID_ChangeStatus);
    }

    void onComplete(std::shared_ptr<proto::ChangeStatusRequest>,
                    std::shared_ptr<proto::ChangeStatusResponse> reply) override {
        ++completions;
        std::this_thread::yield();  // widens the window in which a second completion could enter
        auto result = std::make_shared<services_test::ValueResult>();
        result->resultcode = reply ? static_cast<int>(reply->base_response().code()) : 200;
        if (reply) result->resultmsg = std::wstring(reply->base_response().message().size(), L'x');
        if (deliver) parlo::manager::handlerMgr.callbackByIM(getReqid(), result);
    }

    std::atomic<int> completions{0};
    bool deliver = true;
};

class LongConnectionRequest : public ::testing::Test {
protected:
    void SetUp() override {
        parlo::manager::hostServiceMgr.setLongAvailableHost("127.0.0.1", 7000);
        accountMgr.setAuthenticated(true);
        accountMgr.setOnline(true);
        accountMgr.setStatus(1);
        accountMgr.setSessionKey("0123456789ABCDEF");
        accountMgr.setEncryptType(2);
    }
    void TearDown() override {
        pack_test::drainSendQueue();
        services_test::drainIMCallbacks();
        parlo::manager::hostServiceMgr.setLongAvailableHost("", 0);
        accountMgr.reset(false);
    }

    std::thread::id imThread() {
        std::promise<std::thread::id> id;
        parlo::manager::taskPoolMgr.callbackByIM([&id] { id.set_value(std::this_thread::get_id()); });
        return id.get_future().get();
    }

    FakePackConnection connection_;
    parlo::log::CapturingAppender log_;
    services_test::Deliveries deliveries_;
};

TEST_F(LongConnectionRequest, RefusedSendsCompleteOnTheIMThreadWithTheCheckThatFailed) {
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        int code;
        const char* line;
    };
    const Case cases[] = {
        {"no host", [] { parlo::manager::hostServiceMgr.setLongAvailableHost("", 0); }, 60001,
         "StatusRequest: host :0 unavailable!!!"},
        {"not signed in", [] { accountMgr.setAuthenticated(false); }, 60010,
         "StatusRequest: this current account is not login!!!"},
        {"offline", [] { accountMgr.setStatus(0); }, 60010,
         "StatusRequest: this current IMStatus is offline!!!"},
    };
    const std::thread::id callbackThread = imThread();
    std::size_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.breakIt();
        const std::uint32_t reqid = serviceCenterMgr.doService<StatusRequest>(deliveries_.callback());
        ASSERT_NE(reqid, 0u);
        ASSERT_TRUE(deliveries_.waitFor(++expected));
        const auto delivery = deliveries_.list().back();
        EXPECT_EQ(delivery.reqid, reqid);
        EXPECT_EQ(delivery.resultcode, c.code);
        EXPECT_EQ(delivery.thread, callbackThread);
        EXPECT_TRUE(log_.contains(c.line));
        EXPECT_TRUE(sessionPackMgr.isEmpty());
    }
}

TEST_F(LongConnectionRequest, UnparsableReplyEndsWithTheDataErrorAndOneLogLine) {
    const std::uint32_t reqid = serviceCenterMgr.doService<StatusRequest>(deliveries_.callback());
    FakePackConnection::runPass();
    ASSERT_EQ(connection_.writes().size(), 1u);
    const auto pack = sessionPackMgr.findPackByReqid(reqid);
    ASSERT_NE(pack, nullptr);
    pack->setState(parlo::network::PACK_STATE_ANSWERED);
    const auto reply =
        std::make_shared<std::vector<std::uint8_t>>(std::vector<std::uint8_t>{0x0a, 0x05, 0x08});
    if (!pack->onResponseParser(reply)) pack->onCompleted(parlo::network::PACK_RESULT_PARSE_ERROR);

    ASSERT_TRUE(deliveries_.waitFor(1));
    EXPECT_EQ(deliveries_.list()[0].resultcode, 60101);
    std::size_t lines = 0;
    for (const auto& record : log_.records())
        if (record.message.starts_with("response object call ParseFromArray function result false! reqid: " +
                                       std::to_string(reqid)))
            ++lines;
    EXPECT_EQ(lines, 1u);
}

TEST_F(LongConnectionRequest, RepliesAndSweepsRacingCompleteEachPackOnceAndFreeBoth) {
    constexpr std::size_t count = 10000;
    std::vector<std::weak_ptr<StatusRequest>> requests;
    std::vector<std::weak_ptr<parlo::network::SessionPack>> packs;
    std::vector<std::shared_ptr<parlo::network::SessionPack>> replyOrder;
    std::vector<std::shared_ptr<StatusRequest>> live;
    for (std::size_t i = 0; i < count; ++i) {
        auto request = std::make_shared<StatusRequest>();
        request->deliver = false;
        serviceCenterMgr.insertTask(request->getReqid(), request, nullptr);
        request->doService();
        requests.push_back(request);
        packs.push_back(request->getSessionPack());
        replyOrder.push_back(request->getSessionPack());
        live.push_back(std::move(request));
    }

    // Every pack is cancelled, so the sweep takes them all and completes them in the order the
    // replies complete them: the two threads run over the same packs side by side.
    sessionPackMgr.cancelAllPacket();
    std::promise<void> start;
    const std::shared_future<void> started = start.get_future().share();
    std::thread replies([&] {
        started.wait();
        for (const auto& pack : replyOrder) pack->onCompleted(parlo::network::PACK_RESULT_SUCCESS);
    });
    std::thread sweeps([&] {
        started.wait();
        sessionPackMgr.removeFinished();
    });
    start.set_value();
    replies.join();
    sweeps.join();
    replyOrder.clear();

    for (const auto& request : live) ASSERT_EQ(request->completions.load(), 1);
    live.clear();
    EXPECT_TRUE(sessionPackMgr.isEmpty());
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_TRUE(requests[i].expired()) << i;
        ASSERT_TRUE(packs[i].expired()) << i;
    }
}

TEST_F(LongConnectionRequest, HeartbeatGoesOutWithoutTheSendCheckAndATimedOutOneCloses) {
    winport::ManualClock clock;
    const winport::ScopedClock scopedClock(clock);
    parlo::manager::hostServiceMgr.setLongAvailableHost("", 0);
    accountMgr.setAuthenticated(false);
    accountMgr.setStatus(0);
    serviceCenterMgr.init();
    auto* keepAlive = serviceCenterMgr.getNetKeepAlive();
    ASSERT_NE(keepAlive, nullptr);

    EXPECT_EQ(keepAlive->sendKeepAlive(), keepAlive->getReqid());
    FakePackConnection::runPass();
    ASSERT_EQ(connection_.writes().size(), 1u);
    EXPECT_EQ(connection_.writes()[0].cmdid, static_cast<std::uint32_t>(proto::CID_Heartbeat));
    sessionPackMgr.findPackByReqid(connection_.writes()[0].reqid)->onCompleted(200);
    FakePackConnection::runPass();
    EXPECT_EQ(connection_.closeCount(), 0);

    EXPECT_EQ(keepAlive->sendKeepAlive(), keepAlive->getReqid());
    FakePackConnection::runPass();
    ASSERT_EQ(connection_.writes().size(), 2u);
    EXPECT_NE(connection_.writes()[1].reqid, connection_.writes()[0].reqid);
    clock.advance(15s);
    FakePackConnection::runPass();  // a look-up of the unfiled heartbeat would never end here
    EXPECT_EQ(connection_.closeCount(), 1);
    EXPECT_TRUE(log_.contains("NetKeepAlive error. result: 60100, message: 网络超时"));
    EXPECT_TRUE(sessionPackMgr.isEmpty());
}

}  // namespace
