// The processing thread's stop and what ends with it, what the receive thread leaves behind, and
// replies racing the send queue's sweeps.
#include <atomic>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <proto/BaseDefine.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <thread>
#include <vector>

#include "connection_test_support.h"
#include "hang_guard.h"
#include "parlo_core/log.h"
#include "parlo_net/long_connector.h"
#include "parlo_net/net_handler.h"
#include "parlo_net/net_receiver.h"
#include "parlo_net/session_pack_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_services/task_pool_mgr.h"

namespace lc_test {
namespace {

using parlo::manager::serviceCenterMgr;
using parlo::manager::sessionPackMgr;

// Opened by the test; what a request waits for inside its completion or its parser.
struct Gate {
    std::promise<void> opened;
    std::shared_future<void> wait = opened.get_future().share();
    std::atomic<bool> entered{false};
};

Gate* gate = nullptr;

// Waits at the gate inside its completion, holding the receive thread.
class HeldStatus : public TestStatus {
public:
    void onComplete(std::shared_ptr<proto::ChangeStatusRequest> request,
                    std::shared_ptr<proto::ChangeStatusResponse> reply) override {
        gate->entered = true;
        gate->wait.wait();
        TestStatus::onComplete(std::move(request), std::move(reply));
    }
};

// Waits at the gate while it parses its reply.
class SlowParsingStatus : public TestStatus {
public:
    bool onResponseFromByteArray(std::shared_ptr<Bytes> bytes) override {
        gate->entered = true;
        gate->wait.wait();
        return TestStatus::onResponseFromByteArray(std::move(bytes));
    }
};

// Its before-send hook waits at the gate, on the thread that runs it.
class SlowHookStatus : public TestStatus {
public:
    bool onBeforeSend() override {
        gate->entered = true;
        gate->wait.wait();
        return true;
    }
};

// Its before-send hook marks that it ran: a pass that runs it writes the pack next.
class MarkedHookStatus : public TestStatus {
public:
    static inline std::atomic<bool> hooked{false};

    bool onBeforeSend() override {
        hooked = true;
        return true;
    }
};

// Its before-send hook refuses: the pack ends with 2515 unsent.
class RefusedStatus : public TestStatus {
public:
    bool onBeforeSend() override { return false; }
};

// Queues one more status request from its own before-send hook.
class QueueingHookStatus : public TestStatus {
public:
    static inline std::atomic<std::uint32_t> queued{0};

    bool onBeforeSend() override {
        if (queued == 0) queued = serviceCenterMgr.doServiceNoCB<TestStatus>(-2);
        return true;
    }
};

// Queues one more status request from its own completion, as a request repeating itself may.
class RepeatingStatus : public TestStatus {
public:
    static inline std::atomic<std::uint32_t> repeated{0};

    void onComplete(std::shared_ptr<proto::ChangeStatusRequest> request,
                    std::shared_ptr<proto::ChangeStatusResponse> reply) override {
        TestStatus::onComplete(std::move(request), std::move(reply));
        if (repeated == 0) repeated = serviceCenterMgr.doServiceNoCB<TestStatus>(-1);
    }
};

// Waits at the gate inside its completion, on the receive thread, then queues one more status
// request there.
class HeldRepeatingStatus : public TestStatus {
public:
    static inline std::atomic<std::uint32_t> repeated{0};

    void onComplete(std::shared_ptr<proto::ChangeStatusRequest> request,
                    std::shared_ptr<proto::ChangeStatusResponse> reply) override {
        gate->entered = true;
        gate->wait.wait();
        TestStatus::onComplete(std::move(request), std::move(reply));
        repeated = serviceCenterMgr.doServiceNoCB<TestStatus>(-3);
    }
};

// Holds the thread that writes the processing thread's first line, the entry of its run, until
// released: the log calls its appenders on the writing thread.
class RunStartHold final : public parlo::log::Appender {
public:
    RunStartHold() { parlo::log::ensureLogger().addAppender(this); }
    ~RunStartHold() override {
        release();
        parlo::log::ensureLogger().removeAppender(this);
    }
    RunStartHold(const RunStartHold&) = delete;
    RunStartHold& operator=(const RunStartHold&) = delete;

    void write(const parlo::log::Record& record) override {
        if (record.function != "parlo::network::NetHandler::onProcess" || record.message != "enter......" ||
            held_.exchange(true))
            return;
        entered_.set_value();
        released_.wait();
    }
    bool waitEntered() const {
        return entered_.get_future().wait_for(hang_guard::limit(10s)) == std::future_status::ready;
    }
    void release() {
        if (!releasedOnce_.exchange(true)) release_.set_value();
    }

private:
    std::atomic<bool> held_{false};
    mutable std::promise<void> entered_;
    std::promise<void> release_;
    std::shared_future<void> released_ = release_.get_future().share();
    std::atomic<bool> releasedOnce_{false};
};

// A status request asked again by a task of the pool, as a request retried later is: the task
// waits until the test lets it go, at the latest when this object goes.
class PoolRetry {
public:
    explicit PoolRetry(int tag) {
        parlo::manager::taskPoolMgr.postTask([shared = shared_, tag] {
            shared->released.wait();
            shared->reqid = serviceCenterMgr.doServiceNoCB<TestStatus>(tag);
        });
    }
    ~PoolRetry() { letGo(); }
    PoolRetry(const PoolRetry&) = delete;
    PoolRetry& operator=(const PoolRetry&) = delete;

    void letGo() {
        if (!shared_->let.exchange(true)) shared_->go.set_value();
    }
    // The retried request's id once it has been sent, else 0.
    std::uint32_t reqid() const { return shared_->reqid; }

private:
    struct Shared {
        std::promise<void> go;
        std::shared_future<void> released = go.get_future().share();
        std::atomic<bool> let{false};
        std::atomic<std::uint32_t> reqid{0};
    };
    const std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
};

class Processing : public ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        gate = &gate_;
        login();
    }
    void TearDown() override {
        if (!opened_) gate_.opened.set_value();
        ConnectionTest::TearDown();
        gate = nullptr;
    }
    void open() {
        opened_ = true;
        gate_.opened.set_value();
    }
    // The request ids of the status requests the service received, in arrival order.
    std::vector<std::uint32_t> receivedStatusIds() const {
        std::vector<std::uint32_t> ids;
        for (const auto& record : service_->records())
            if (record.direction == loopback::LcRecord::Direction::received &&
                record.command == proto::CID_ChangeStatus)
                ids.push_back(record.seq_no);
        return ids;
    }

    // Whether the SDK's log holds a record of the function.
    bool traced(const std::string& function) const {
        for (const auto& record : log_.records())
            if (record.function == function) return true;
        return false;
    }

    Gate gate_;
    bool opened_ = false;
};

proto::SendMsgRequest chat(const std::string& id) {
    proto::SendMsgRequest request;
    request.mutable_payload()->set_msg_id(id);
    request.mutable_payload()->mutable_from()->set_id(20002);
    request.mutable_payload()->add_to()->set_id(kUserId);
    request.mutable_payload()->mutable_to(0)->set_session_type(1);
    return request;
}

TEST_F(Processing, PacketsLeftPendingAtTheReceiverStopAreDroppedNotHandledAfterTheNextLogin) {
    const std::uint32_t held = serviceCenterMgr.doServiceNoCB<HeldStatus>(1);
    ASSERT_TRUE(eventually([&] { return gate_.entered.load(); }));
    // Two messages arrive while the receive thread is held: they wait in its queue.
    service_->merge_next_packets(2);
    service_->push(proto::CID_SendMsg, chat("left-1"));
    service_->push(proto::CID_SendMsg, chat("left-2"));
    ASSERT_TRUE(eventually([&] { return log_.contains("received multiple packet is count 2"); }));

    parlo::network::netHandler.stopProcess();
    ASSERT_TRUE(eventually([&] { return traced("parlo::network::NetReceiver::stopReceiveProcess"); }));
    // The stop clears the running flag before the thread goes on: a collector then finds it
    // cleared (it waits for the stop's own collector step).
    ASSERT_TRUE(eventually([] { return !parlo::network::netReceiver.collectPackets(); }));
    open();
    ASSERT_TRUE(completions().waitFor(held));
    ASSERT_TRUE(eventually([&] {
        return log_.contains("dropped packets of the ended connection, never acknowledged. count: 2");
    }));

    // The next session neither acknowledges nor delivers them.
    login();
    const std::uint32_t after = startStatus();
    ASSERT_TRUE(completions().waitFor(after));
    EXPECT_EQ(receivedCount(proto::CID_SendMsg, true), 0u);
    EXPECT_TRUE(notices_->calls("OnReceivedMessages").empty());
}

TEST_F(Processing, AStoppedThreadCanBeWaitedForAndTheWaitEndsOnlyWithIt) {
    ASSERT_TRUE(parlo::network::netHandler.isRunning());
    EXPECT_FALSE(parlo::network::netHandler.waitStopped(1ms)) << "still running";
    parlo::network::netHandler.stopProcess();
    EXPECT_TRUE(parlo::network::netHandler.waitStopped(60s));
    EXPECT_TRUE(traced("parlo::network::NetReceiver::stopReceiveProcess")) << "the loop's end ran first";
    EXPECT_TRUE(parlo::network::netHandler.waitStopped(1ms)) << "a stopped thread answers at once";
}

TEST_F(Processing, ARequestQueuedOnTheProcessingThreadWhileItStopsEndsWithTheStopNotReconnecting) {
    RepeatingStatus::repeated = 0;
    // One handler throughout: the service records a request before it asks the handler, so a
    // handler swapped once the record is seen may still answer the request it was seen for.
    service_->on_request(proto::CID_ChangeStatus,
                         [asked = std::make_shared<std::atomic<int>>(0)](
                             const loopback::LcRequest&) -> std::optional<std::string> {
                             // The first request waits until the stop cancels it.
                             if ((*asked)++ == 0) return std::nullopt;
                             return loopback::base_response_message(200);
                         });
    const std::uint32_t first = serviceCenterMgr.doServiceNoCB<RepeatingStatus>(1);
    ASSERT_TRUE(service_->wait_for(loopback::received(proto::CID_ChangeStatus), hang_guard::limit(5s)));

    // The cancelled request completes on the processing thread and queues the next one there:
    // the stop, as a sign-out asks it, still ends the run, and the next request with it.
    parlo::network::netHandler.stopProcess();
    const auto cancelled = completions().waitFor(first);
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->code, 60002);
    ASSERT_TRUE(eventually([] { return RepeatingStatus::repeated.load() != 0; }));
    const auto repeated = completions().waitFor(RepeatingStatus::repeated);
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->code, 60002);
    ASSERT_TRUE(parlo::network::netHandler.waitStopped(hang_guard::limit(10s)));
    EXPECT_FALSE(parlo::network::longConnector.isConnected());
    EXPECT_TRUE(sessionPackMgr.isEmpty());
    EXPECT_EQ(receivedCount(proto::CID_ChangeStatus), 1u);

    // A sign-in after the stop starts the next run.
    login();
    const std::uint32_t after = startStatus();
    const auto done = completions().waitFor(after);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->code, 200);
}

// The receive thread, which the stopping run waits for at its end, cannot wait for the run: a
// request queued by a reply's completion there ends with the stop too.
TEST_F(Processing, ARequestQueuedByAReplyOnTheReceiveThreadWhileTheRunStopsEndsWithTheStop) {
    HeldRepeatingStatus::repeated = 0;
    const std::uint32_t held = serviceCenterMgr.doServiceNoCB<HeldRepeatingStatus>(1);
    ASSERT_TRUE(eventually([&] { return gate_.entered.load(); }));
    parlo::network::netHandler.stopProcess();
    open();
    const auto answered = completions().waitFor(held);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->code, 200);
    ASSERT_TRUE(eventually([] { return HeldRepeatingStatus::repeated.load() != 0; }));
    const auto repeated = completions().waitFor(HeldRepeatingStatus::repeated);
    ASSERT_TRUE(repeated);
    EXPECT_EQ(repeated->code, 60002);
    ASSERT_TRUE(parlo::network::netHandler.waitStopped(hang_guard::limit(10s)));
    EXPECT_FALSE(parlo::network::longConnector.isConnected());
    EXPECT_EQ(receivedCount(proto::CID_ChangeStatus), 1u);
}

// The started thread, not yet in its loop, finds the stop asked meanwhile: that run ends.
TEST_F(Processing, AStopAskedBeforeTheStartedThreadEntersItsLoopEndsThatRun) {
    parlo::network::netHandler.stopProcess();
    ASSERT_TRUE(parlo::network::netHandler.waitStopped(hang_guard::limit(10s)));
    RunStartHold hold;
    // The sign-in after the stop starts the next run, whose thread is held at its start.
    const std::uint32_t signIn = startLogin();
    ASSERT_TRUE(hold.waitEntered());
    parlo::network::netHandler.stopProcess();
    hold.release();
    ASSERT_TRUE(parlo::network::netHandler.waitStopped(hang_guard::limit(10s)));
    const auto ended = completions().waitFor(signIn);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->code, 60002);
    EXPECT_FALSE(parlo::network::longConnector.isConnected());
    EXPECT_EQ(receivedCount(proto::CID_Login), 1u) << "only the fixture's sign-in reached the service";
}

// A request the pool asks again once the session ended (the stop of a sign-out) ends with the
// stop too, whether its run still stops or has ended: it neither starts the run again nor waits
// in the queue for the next session.
TEST_F(Processing, ARequestRetriedFromThePoolDuringOrAfterTheStopEndsWithTheStop) {
    struct Case {
        const char* when;
        bool runHeld;  // the stopping run waits for a reply's completion held on the receive thread
    };
    int tag = 10;
    for (const Case& c : {Case{"while the run stops", true}, Case{"once the run has ended", false}}) {
        SCOPED_TRACE(c.when);
        if (!parlo::network::netHandler.isActive()) login();
        const std::size_t statusesBefore = receivedCount(proto::CID_ChangeStatus);
        PoolRetry retry(++tag);
        std::uint32_t held = 0;
        if (c.runHeld) {
            held = serviceCenterMgr.doServiceNoCB<HeldStatus>(++tag);
            ASSERT_TRUE(eventually([&] { return gate_.entered.load(); }));
        }
        parlo::network::netHandler.stopProcess();
        if (!c.runHeld) {
            ASSERT_TRUE(parlo::network::netHandler.waitStopped(hang_guard::limit(10s)));
        }
        retry.letGo();
        // Its request has been sent: the retry did not wait for the stopping run.
        ASSERT_TRUE(eventually([&] { return retry.reqid() != 0; }));
        if (c.runHeld) {
            open();
            ASSERT_TRUE(completions().waitFor(held));
        }
        const auto retried = completions().waitFor(retry.reqid());
        ASSERT_TRUE(retried);
        EXPECT_EQ(retried->code, 60002);
        ASSERT_TRUE(parlo::network::netHandler.waitStopped(hang_guard::limit(10s)));
        EXPECT_FALSE(parlo::network::netHandler.isRunning()) << "started again";
        EXPECT_FALSE(parlo::network::longConnector.isConnected());
        EXPECT_TRUE(sessionPackMgr.isEmpty());
        EXPECT_EQ(receivedCount(proto::CID_ChangeStatus), statusesBefore + (c.runHeld ? 1u : 0u));
    }
}

TEST_F(Processing, APackHeldInItsBeforeSendHookStillLeavesBeforeThePackQueuedAfterIt) {
    std::uint32_t slow = 0;
    std::thread caller([&slow] { slow = serviceCenterMgr.doServiceNoCB<SlowHookStatus>(1); });
    ASSERT_TRUE(eventually([&] { return gate_.entered.load(); }));
    MarkedHookStatus::hooked = false;
    const std::uint32_t next = serviceCenterMgr.doServiceNoCB<MarkedHookStatus>(2);
    // The pass that took the later pack up has run its hook: it would write the pack now, were
    // the order not held by the earlier one.
    EXPECT_TRUE(eventually([] { return MarkedHookStatus::hooked.load(); }));
    EXPECT_EQ(receivedCount(proto::CID_ChangeStatus), 0u);
    open();
    caller.join();
    ASSERT_TRUE(completions().waitFor(slow));
    ASSERT_TRUE(completions().waitFor(next));
    EXPECT_EQ(receivedStatusIds(), (std::vector<std::uint32_t>{slow, next}));
}

TEST_F(Processing, APackQueuedFromABeforeSendHookLeavesAfterThePackOfThatHook) {
    QueueingHookStatus::queued = 0;
    const std::uint32_t outer = serviceCenterMgr.doServiceNoCB<QueueingHookStatus>(1);
    ASSERT_TRUE(completions().waitFor(outer));
    ASSERT_NE(QueueingHookStatus::queued.load(), 0u);
    ASSERT_TRUE(completions().waitFor(QueueingHookStatus::queued));
    EXPECT_EQ(receivedStatusIds(), (std::vector<std::uint32_t>{outer, QueueingHookStatus::queued.load()}));
}

TEST_F(Processing, ARefusedBeforeSendHookEndsItsPackUnsentOnTheProcessingThreadNotInItsStart) {
    // The login reply completed on the processing thread.
    const std::thread::id processing = completions().list().front().thread;
    const std::uint32_t refused = serviceCenterMgr.doServiceNoCB<RefusedStatus>(1);
    ASSERT_NE(refused, 0u);
    const auto done = completions().waitFor(refused);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->code,
              parlo::network::PackResultArgs{parlo::network::PACK_RESULT_DB_WRITE_FAILED}.getCode());
    EXPECT_EQ(done->thread, processing);

    const std::uint32_t after = startStatus();
    ASSERT_TRUE(completions().waitFor(after));
    EXPECT_EQ(receivedCount(proto::CID_ChangeStatus), 1u);
}

TEST_F(Processing, TheCancelSweepLeavesAPackWhoseReplyIsBeingParsed) {
    const std::uint32_t reqid = serviceCenterMgr.doServiceNoCB<SlowParsingStatus>(1);
    ASSERT_TRUE(eventually([&] { return gate_.entered.load(); }));

    sessionPackMgr.cancelAllPacket();
    sessionPackMgr.removeFinished();
    EXPECT_NE(sessionPackMgr.findPackByReqid(reqid), nullptr);
    EXPECT_TRUE(completions().list().size() == 1u);  // the login's alone

    open();
    const auto done = completions().waitFor(reqid);
    ASSERT_TRUE(done);
    ASSERT_TRUE(eventually([&] { return sessionPackMgr.findPackByReqid(reqid) == nullptr; }));
    std::size_t count = 0;
    for (const auto& completion : completions().list()) count += completion.reqid == reqid ? 1 : 0;
    EXPECT_EQ(count, 1u);
}

}  // namespace
}  // namespace lc_test
