#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>
#include <memory>
#include <proto/BaseDefine.pb.h>
#include <thread>
#include <vector>

#include "net_test_support.h"
#include "parlo_base/account_mgr.h"
#include "parlo_net/net_sender.h"
#include "parlo_net/session_pack_mgr.h"

namespace {

using namespace std::chrono_literals;
using parlo::manager::sessionPackMgr;
using parlo::network::netSender;
using pack_test::FakePackConnection;

class SendQueue : public net_test::LongConnectionTest {
protected:
    std::vector<std::uint32_t> writtenIds() {
        std::vector<std::uint32_t> ids;
        for (const auto& write : connection_.writes()) ids.push_back(write.reqid);
        return ids;
    }
};

TEST_F(SendQueue, LoginJumpsAheadAndGoesAloneAndOthersWaitForIt) {
    parlo::manager::accountMgr.setOnline(false);
    const auto status = net_test::makePack(proto::CID_GetDevStatus, 11, {1});
    const auto login = net_test::makePack(proto::CID_Login, 12, {2});
    netSender.sendPack(status);
    netSender.sendPack(login);
    EXPECT_TRUE(connection_.keepConnected());
    EXPECT_EQ(connection_.wakeCount(), 2);

    FakePackConnection::runPass();
    EXPECT_EQ(writtenIds(), (std::vector<std::uint32_t>{12}));
    FakePackConnection::runPass();
    EXPECT_EQ(writtenIds(), (std::vector<std::uint32_t>{12}));
    EXPECT_TRUE(log_.contains(" current not logged!!"));

    parlo::manager::accountMgr.setOnline(true);
    FakePackConnection::runPass();
    EXPECT_EQ(writtenIds(), (std::vector<std::uint32_t>{12, 11}));
}

TEST_F(SendQueue, DeadlineCountsFromCreationWhateverHappensMeanwhile) {
    struct Case {
        bool online;  // false: never written; true: written, then re-sent at 10 s
    };
    for (const Case c : {Case{false}, Case{true}}) {
        SCOPED_TRACE(c.online);
        parlo::manager::accountMgr.setOnline(c.online);
        net_test::Completions completions;
        const auto pack = net_test::makePack(proto::CID_SendMsg, 21, {1});
        completions.attach(*pack);
        netSender.sendPack(pack);
        FakePackConnection::runPass();
        clock_.advance(10s);
        sessionPackMgr.markAllToNotSended(0);
        FakePackConnection::runPass();
        EXPECT_EQ(connection_.writes().size(), c.online ? 2u : 0u);
        clock_.advance(4999ms);
        FakePackConnection::runPass();
        EXPECT_TRUE(completions.list().empty());
        clock_.advance(1ms);
        FakePackConnection::runPass();
        EXPECT_EQ(completions.list(), (std::vector<int>{parlo::network::PACK_RESULT_TIMEOUT}));
        EXPECT_TRUE(sessionPackMgr.isEmpty());
    }
}

// The deadline measures the service's answer: a reply read from the socket before it spares its
// pack from the time-out sweep however long the reply then waits for the receive thread; one read
// at the deadline or later does not.
TEST_F(SendQueue, AReplyReadBeforeTheDeadlineSparesItsPackFromTheTimeOut) {
    for (const bool inTime : {true, false}) {
        SCOPED_TRACE(inTime);
        net_test::Completions completions;
        const auto pack = net_test::makePack(proto::CID_SendMsg, 25, {1});
        completions.attach(*pack);
        netSender.sendPack(pack);
        FakePackConnection::runPass();
        clock_.advance(inTime ? 14999ms : 15s);
        pack->markArrived();
        clock_.advance(60s);
        FakePackConnection::runPass();
        EXPECT_EQ(pack->arrivedLate(), !inTime);
        EXPECT_EQ(completions.list(),
                  inTime ? std::vector<int>{} : std::vector<int>{parlo::network::PACK_RESULT_TIMEOUT});
        pack_test::drainSendQueue();  // while the completions it reports to still exist
    }
}

TEST_F(SendQueue, ThreeRefusedWritesEndWithTheRetryLimitWithoutAFourthWrite) {
    net_test::Completions completions;
    const auto pack = net_test::makePack(proto::CID_SendMsg, 31, {1});
    completions.attach(*pack);
    connection_.refuseWrites(true);
    netSender.sendPack(pack);
    for (int pass = 0; pass < 3; ++pass) FakePackConnection::runPass();
    EXPECT_EQ(connection_.sendFailedCount(), 3);
    EXPECT_TRUE(completions.list().empty());
    connection_.refuseWrites(false);
    FakePackConnection::runPass();
    EXPECT_EQ(connection_.sendFailedCount(), 3);
    EXPECT_TRUE(connection_.writes().empty());
    EXPECT_EQ(completions.list(), (std::vector<int>{parlo::network::PACK_RESULT_RETRY_LIMIT}));
    EXPECT_EQ(pack->getState(), parlo::network::PACK_STATE_FAILED);
}

TEST_F(SendQueue, APackReissuedFromItsCompletionReplacesTheFinishedOne) {
    net_test::Completions first, second;
    const auto original = net_test::makePack(proto::CID_GetRoamingMsg, 41, {1});
    const auto reissued = net_test::makePack(proto::CID_GetRoamingMsg, 41, {2});
    first.attach(*original);
    second.attach(*reissued);
    original->setAfterCompletedHandler([&] { netSender.sendPack(reissued); });
    netSender.sendPack(original);
    FakePackConnection::runPass();
    original->onCompleted(200);  // the reply; the finished pack is still queued

    EXPECT_EQ(sessionPackMgr.findPackByReqid(41), reissued);
    FakePackConnection::runPass();
    EXPECT_EQ(writtenIds(), (std::vector<std::uint32_t>{41, 41}));
    reissued->onCompleted(200);
    EXPECT_EQ(first.list(), (std::vector<int>{200}));
    EXPECT_EQ(second.list(), (std::vector<int>{200}));
}

TEST_F(SendQueue, APackUnderTheIdOfALiveOneEndsAtOnceWithTheUnknownResult) {
    net_test::Completions live, duplicate;
    const auto first = net_test::makePack(proto::CID_GetRoamingMsg, 51, {1});
    const auto second = net_test::makePack(proto::CID_GetRoamingMsg, 51, {2});
    live.attach(*first);
    // The duplicate's completion may queue again: it runs outside the queue's lock.
    second->setCompletedHandler([&](const parlo::network::PackResultArgs& args) {
        std::lock_guard lock(duplicate.mutex);
        duplicate.results.push_back(args.getCode());
        EXPECT_FALSE(sessionPackMgr.isEmpty());
    });
    netSender.sendPack(first);
    netSender.sendPack(second);
    EXPECT_TRUE(log_.contains("cmdid: 39, session id: 51 is exist in list."));
    EXPECT_EQ(duplicate.list(), (std::vector<int>{60000}));
    EXPECT_EQ(sessionPackMgr.findPackByReqid(51), first);
    EXPECT_TRUE(live.list().empty());
    pack_test::drainSendQueue();  // while the completions it reports to still exist
    EXPECT_EQ(live.list(), (std::vector<int>{parlo::network::PACK_RESULT_CANCELLED}));
}

TEST_F(SendQueue, RemovePackDropsTheFirstPackWithThatIdUncompleted) {
    net_test::Completions completions;
    const auto pack = net_test::makePack(proto::CID_Logout, 61, {1});
    completions.attach(*pack);
    netSender.sendPack(pack);
    std::uint32_t found = 0;
    EXPECT_TRUE(sessionPackMgr.findPackByCmd(proto::CID_Logout, found));
    EXPECT_EQ(found, 61u);
    sessionPackMgr.removePack(61);
    EXPECT_TRUE(sessionPackMgr.isEmpty());
    EXPECT_FALSE(sessionPackMgr.findPackByCmd(proto::CID_Logout, found));
    EXPECT_EQ(found, 0u);
    EXPECT_TRUE(completions.list().empty());
}

// At shut-down: a pack queued after the processing stopped would keep its request for ever.
TEST_F(SendQueue, AbandonedPacksLeaveUnheardAndLetGoOfTheirRequests) {
    parlo::manager::accountMgr.setOnline(false);
    auto request = std::make_shared<int>(0);
    const std::weak_ptr<int> watched = request;
    net_test::Completions completions;
    {
        auto pack = std::make_shared<parlo::network::SessionPack>(std::move(request));
        pack->cmdid = proto::CID_SendMsg;
        pack->setReqid(71);
        completions.attach(*pack);
        netSender.sendPack(pack);
    }
    EXPECT_FALSE(watched.expired()) << "the queued pack holds its request";
    sessionPackMgr.abandonAll();
    EXPECT_TRUE(sessionPackMgr.isEmpty());
    EXPECT_TRUE(watched.expired());
    parlo::manager::accountMgr.setOnline(true);
    FakePackConnection::runPass();
    EXPECT_TRUE(connection_.writes().empty());
    EXPECT_TRUE(completions.list().empty());
}

// A reply completes its pack on the receive thread, but the request it made was made by the
// caller: the queued pack keeps it until the queue lets go of the pack as the next one is queued,
// so that its memory goes back on the thread that queues (mostly the one that made it), on its
// allocator's fast path.
TEST_F(SendQueue, ACompletedPacksRequestIsLetGoOfByTheThreadThatQueuesTheNextPack) {
    struct Request {
        explicit Request(std::thread::id& letGoOn) : letGoOn_(letGoOn) {}
        ~Request() { letGoOn_ = std::this_thread::get_id(); }
        std::thread::id& letGoOn_;
    };
    std::thread::id letGoOn;
    auto request = std::make_shared<Request>(letGoOn);
    const std::weak_ptr<Request> watched = request;
    {
        auto pack = std::make_shared<parlo::network::SessionPack>(std::move(request));
        pack->cmdid = proto::CID_SendMsg;
        pack->setReqid(101);
        pack->setUnfiled();
        netSender.sendPack(pack);
        FakePackConnection::runPass();
        ASSERT_EQ(writtenIds(), (std::vector<std::uint32_t>{101}));
        std::thread receiver([pack] {
            pack->setState(parlo::network::PACK_STATE_DONE);
            pack->onCompleted(200);
        });
        receiver.join();
    }
    EXPECT_FALSE(watched.expired()) << "the queued pack keeps its request";
    netSender.sendPack(net_test::makePack(proto::CID_SendMsg, 102, {1}));
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(letGoOn, std::this_thread::get_id());
    EXPECT_EQ(sessionPackMgr.findPackByReqid(101), nullptr);
}

// The request that made a pack holds it too: a completed pack still queued when its queue goes
// (at exit) must let go of its request, or the two keep each other for ever.
TEST_F(SendQueue, AQueueGoingAwayLetsGoOfTheRequestsItsCompletedPacksKept) {
    struct Request {
        std::shared_ptr<parlo::network::SessionPack> pack;
    };
    std::weak_ptr<Request> watched;
    {
        parlo::manager::SessionPackMgr queue;
        auto request = std::make_shared<Request>();
        watched = request;
        request->pack = std::make_shared<parlo::network::SessionPack>(request);
        request->pack->cmdid = proto::CID_SendMsg;
        request->pack->setReqid(121);
        request->pack->setUnfiled();
        queue.pushBack(request->pack);
        request->pack->setState(parlo::network::PACK_STATE_DONE);
        request->pack->onCompleted(200);
        request.reset();
        EXPECT_FALSE(watched.expired()) << "the queued pack keeps its request";
    }
    EXPECT_TRUE(watched.expired());
}

TEST_F(SendQueue, RefusingBeforeSendHookEndsThePackOnceEvenWhileDisconnected) {
    net_test::Completions completions;
    const auto pack = net_test::makePack(proto::CID_SendMsg, 71, {1});
    completions.attach(*pack);
    int hookCalls = 0;
    pack->setBeforeSendHandler([&] {
        ++hookCalls;
        return false;
    });
    netSender.sendPack(pack);
    FakePackConnection::runPass(false);
    FakePackConnection::runPass(false);
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(completions.list(), (std::vector<int>{parlo::network::PACK_RESULT_DB_WRITE_FAILED}));
    EXPECT_EQ(pack->getState(), parlo::network::PACK_STATE_HOOK_FAILED);
    EXPECT_TRUE(sessionPackMgr.isEmpty());
}

// A request cancels its own pack, before it is queued, while it waits or once it is written: the
// next pass ends it once with 2800 and takes it out of the queue, and the pack beside it goes on.
TEST_F(SendQueue, APackCancelledByItsRequestEndsAtTheNextPassWhereverItWas) {
    enum class Moment { beforeQueued, waiting, written };
    for (const Moment moment : {Moment::beforeQueued, Moment::waiting, Moment::written}) {
        SCOPED_TRACE(static_cast<int>(moment));
        parlo::manager::accountMgr.setOnline(moment == Moment::written);
        net_test::Completions cancelled, beside;
        const auto pack = net_test::makePack(proto::CID_SendMsg, 91, {1});
        const auto other = net_test::makePack(proto::CID_SendMsg, 92, {1});
        cancelled.attach(*pack);
        beside.attach(*other);
        if (moment == Moment::beforeQueued) pack->setCancel(true);
        netSender.sendPack(pack);
        netSender.sendPack(other);
        FakePackConnection::runPass();
        if (moment != Moment::beforeQueued) pack->setCancel(true);
        FakePackConnection::runPass();
        EXPECT_EQ(cancelled.list(), (std::vector<int>{parlo::network::PACK_RESULT_CANCELLED}));
        EXPECT_EQ(sessionPackMgr.findPackByReqid(91), nullptr);
        EXPECT_EQ(sessionPackMgr.findPackByReqid(92), other);
        EXPECT_TRUE(beside.list().empty());
        pack_test::drainSendQueue();  // while the completions it reports to still exist
    }
}

TEST_F(SendQueue, CancellingLeavesFinishedPacksTheirResult) {
    net_test::Completions done, waiting;
    const auto answered = net_test::makePack(proto::CID_SendMsg, 81, {1});
    const auto pending = net_test::makePack(proto::CID_SendMsg, 82, {1});
    done.attach(*answered);
    waiting.attach(*pending);
    netSender.sendPack(answered);
    netSender.sendPack(pending);
    answered->setState(parlo::network::PACK_STATE_DONE);
    answered->onCompleted(200);
    sessionPackMgr.cancelAllPacket();
    sessionPackMgr.removeFinished();
    EXPECT_EQ(done.list(), (std::vector<int>{200}));
    EXPECT_EQ(waiting.list(), (std::vector<int>{parlo::network::PACK_RESULT_CANCELLED}));
    EXPECT_TRUE(sessionPackMgr.isEmpty());
}

}  // namespace
