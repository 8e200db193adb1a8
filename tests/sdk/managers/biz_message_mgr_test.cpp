#include "parlo_managers/biz_message_mgr.h"

#include <atomic>
#include <gtest/gtest.h>
#include <proto/SendMsgRequest.pb.h>
#include <string>
#include <thread>
#include <vector>

#include "change_event_fixture.h"
#include "parlo_managers/sync_version_mgr.h"

namespace {

using change_event_test::bizMessage;
using change_event_test::ChangeEventTest;
using change_event_test::noticeContent;
using parlo::manager::bizMessageMgr;
using parlo::manager::ReceivedMessages;
using parlo::manager::syncVersionMgr;

class BizMessageMgrTest : public ChangeEventTest {
protected:
    // A notice of `module` for the probe: its id member by module and the note `note`.
    static std::string probeNotice(const std::string& module, std::uint32_t id, const std::string& note) {
        const char* member = module == "enter" ? "enterId" : module == "group" ? "groupNumber" : "userNumber";
        return noticeContent(
            module, "sync_probe",
            "{\"" + std::string(member) + "\":" + std::to_string(id) + ",\"note\":\"" + note + "\"}");
    }
    static std::vector<std::string> idsOf(const ReceivedMessages& messages) {
        std::vector<std::string> ids;
        for (const auto& message : messages)
            ids.push_back(message->request ? message->request->payload().msg_id() : "");
        return ids;
    }
    // Runs one batch of `contents` (message ids "m0", "m1" ...); the ids that stay.
    static std::vector<std::string> pass(const std::vector<std::string>& contents) {
        ReceivedMessages batch;
        for (std::size_t i = 0; i < contents.size(); ++i)
            batch.push_back(bizMessage("m" + std::to_string(i), contents[i]));
        bizMessageMgr.onNewMessages(batch);
        return idsOf(batch);
    }
    std::size_t linesWith(const std::string& text) const {
        std::size_t count = 0;
        for (const auto& record : log_.records()) count += record.message.find(text) != std::string::npos;
        return count;
    }
};

// Only change notices with data leave the batch; everything else keeps its place and order.
TEST_F(BizMessageMgrTest, ABatchLosesOnlyItsConsumedNotices) {
    ReceivedMessages batch;
    auto chat = bizMessage("chat", probeNotice("enter", 5, "chat"));
    chat->request->mutable_payload()->set_msg_type(proto::MSG_TYPE_RICH_TEXT);
    batch.push_back(chat);
    batch.push_back(bizMessage("in a user session", probeNotice("enter", 5, "user"), 1));
    auto inGroup = bizMessage("in a group session", probeNotice("enter", 5, "group"));
    inGroup->request->mutable_payload()->mutable_to(0)->set_session_type(2);
    batch.push_back(inGroup);
    batch.push_back(bizMessage("applied", probeNotice("enter", 5, "applied")));
    batch.push_back(bizMessage("no data", noticeContent("enter", "sync_probe", "")));
    batch.push_back(bizMessage("msgType 1", R"({"msgType":1,"bizTypeCode":"enter","data":{"enterId":5}})"));
    batch.push_back(bizMessage("no msgType", R"({"bizTypeCode":"enter","data":{"enterId":5}})"));
    batch.push_back(bizMessage("array content", "[1]"));
    batch.push_back(bizMessage("no JSON", "{\"msgType\":0,"));
    batch.push_back(
        bizMessage("trailing text", noticeContent("enter", "sync_probe", R"({"enterId":5})") + " x"));
    batch.push_back(
        bizMessage("refused by the events", noticeContent("enter", "no_such_event", R"({"enterId":5})")));
    batch.push_back(bizMessage("no message", ""));
    batch.back()->request.reset();
    // Nesting as deep as a packet allows: read without recursion, the reader's stack holds it.
    constexpr std::size_t deep = 1'000'000;
    batch.push_back(bizMessage("nested a million deep", std::string(deep, '[')));
    batch.push_back(bizMessage("applied with deep data",
                               noticeContent("enter", "sync_probe",
                                             R"({"enterId":5,"note":"deep","nested":)" +
                                                 std::string(deep, '[') + std::string(deep, ']') + "}")));

    bizMessageMgr.onNewMessages(batch);

    EXPECT_EQ(idsOf(batch),
              (std::vector<std::string>{"chat", "in a user session", "in a group session", "no data",
                                        "msgType 1", "no msgType", "array content", "no JSON",
                                        "trailing text", "", "nested a million deep"}));
    EXPECT_EQ(probe().notes(), (std::vector<std::string>{"applied", "deep"}));
    EXPECT_EQ(linesWith("parse error. "), 4u);
    EXPECT_EQ(linesWith("data not exists!"), 1u);
    EXPECT_EQ(linesWith("processSyncMessage failed.. "), 1u);
    EXPECT_EQ(linesWith("biz sync failed. "), 1u);
    EXPECT_EQ(linesWith("save to cache."), 0u);
}

// A notice of a pending module is applied at once (the events only tell the application) and
// again, in arrival order, once the module's sync succeeds; other modules' successes do not
// release it, nor does a status set for all modules.
TEST_F(BizMessageMgrTest, HeldNoticesReplayInOrderWhenTheirModuleSucceeds) {
    setStatus(2, 0);
    EXPECT_TRUE(pass({probeNotice("group", 6, "a"), probeNotice("group", 6, "b")}).empty());
    EXPECT_TRUE(pass({probeNotice("group", 6, "c")}).empty());
    EXPECT_EQ(linesWith("save to cache."), 3u);
    EXPECT_EQ(probe().notes(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(probe().steps(), (std::vector<std::string>{"check 6", "callback 6", "check 6", "callback 6",
                                                         "check 6", "callback 6"}));

    probe().reset();
    setStatus(3, 2);
    syncVersionMgr.setAllModuleSyncStatus(2);
    EXPECT_TRUE(probe().steps().empty());

    setStatus(2, 0);
    setStatus(2, 2);
    EXPECT_EQ(probe().notes(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(probe().steps(),
              (std::vector<std::string>{"check 6", "save 6", "callback 6", "check 6", "save 6", "callback 6",
                                        "check 6", "save 6", "callback 6"}));

    // Replayed once: the module's entry is gone.
    probe().reset();
    setStatus(2, 2);
    EXPECT_TRUE(probe().steps().empty());
}

TEST_F(BizMessageMgrTest, AReplayWaitsForTheModulesOwnStatus) {
    setStatus(2, 1);
    EXPECT_TRUE(pass({probeNotice("group", 6, "held")}).empty());
    probe().reset();
    log_.clear();
    bizMessageMgr.doSyncModuleSucceeded(2);
    EXPECT_TRUE(logged(" moduleType=2, syncStatus=1, error"));
    EXPECT_TRUE(probe().steps().empty());
    setStatus(2, 2);
    EXPECT_EQ(probe().notes(), std::vector<std::string>{"held"});
}

// A new login starts without the last one's held notices.
TEST_F(BizMessageMgrTest, ReinitForgetsHeldNotices) {
    syncVersionMgr.setAllModuleSyncStatus(0);
    EXPECT_TRUE(pass({probeNotice("enter", 5, "old"), probeNotice("user", 9, "old")}).empty());
    syncVersionMgr.reinitModuleSyncStatus();
    probe().reset();
    for (const unsigned module : {1u, 2u, 3u, 4u}) setStatus(module, 2);
    EXPECT_TRUE(probe().steps().empty());
}

// No status ever releases a notice of an unknown module: it is applied (and refused by the
// events) but not held.
TEST_F(BizMessageMgrTest, NoticesOfUnknownModulesAreNotHeld) {
    EXPECT_TRUE(pass({noticeContent("other", "sync_probe", R"({"enterId":5})")}).empty());
    EXPECT_EQ(linesWith("save to cache."), 0u);
    EXPECT_EQ(linesWith("biz sync failed. "), 1u);
}

// A held notice without data stays in its batch; its replay refuses it again and drops it.
TEST_F(BizMessageMgrTest, AHeldNoticeWithoutDataIsRefusedAgainOnReplayAndDropped) {
    setStatus(1, 0);
    EXPECT_EQ(pass({noticeContent("enter", "sync_probe", "")}), std::vector<std::string>{"m0"});
    EXPECT_EQ(linesWith("data not exists!"), 1u);
    setStatus(1, 2);
    EXPECT_EQ(linesWith("data not exists!"), 2u);
    EXPECT_EQ(linesWith("processSyncMessage failed.. "), 2u);
    setStatus(1, 2);
    EXPECT_EQ(linesWith("data not exists!"), 2u);
}

// Malformed notices from the service: no crash, nothing applied, and the pass goes on.
TEST_F(BizMessageMgrTest, MalformedNoticesLeaveThePassIntact) {
    const std::string longCode(70, 'x');
    const std::vector<std::string> contents = {
        noticeContent("enter", "sync_probe", "[1]"),
        noticeContent("enter", "sync_probe", "\"x\""),
        noticeContent("enter", "sync_probe", R"({"enterId":"5"})"),
        noticeContent("enter", "sync_probe", R"({"enterId":1.5})"),
        noticeContent("enter", "sync_probe", R"({"enterId":18446744073709551616})"),
        noticeContent("enter", longCode, R"({"enterId":5})"),
        noticeContent("enter", "sync_probe", R"({"enterId":5,"version":-1})"),
        R"({"msgType":0,"bizTypeCode":7,"eventCode":[],"syncType":"x","sendTime":-4,"data":{"enterId":5}})",
        "[1]",
    };
    EXPECT_EQ(pass(contents), std::vector<std::string>{"m8"});
    EXPECT_EQ(probe().steps(), (std::vector<std::string>{"check 5", "save 5", "callback 5"}));
    EXPECT_EQ(linesWith("biz sync failed. "), 7u);
}

// Received batches and module successes on several threads: every notice reaches the events at
// least once, the held ones twice at most, and no pass interleaves with another.
TEST_F(BizMessageMgrTest, BatchesAndReplaysFromSeveralThreads) {
    constexpr int kBatches = 40;
    setStatus(2, 0);
    std::atomic<bool> receiving{true};
    std::thread receiver([&] {
        for (int i = 0; i < kBatches; ++i) {
            ReceivedMessages batch{
                bizMessage("g" + std::to_string(i), probeNotice("group", 6, std::to_string(i))),
                bizMessage("e" + std::to_string(i), probeNotice("enter", 5, "e"))};
            bizMessageMgr.onNewMessages(batch);
            EXPECT_TRUE(batch.empty());
        }
        receiving = false;
    });
    std::thread syncer([&] {
        while (receiving) {
            setStatus(2, 2);
            setStatus(2, 0);
        }
        setStatus(2, 2);
    });
    std::thread waiter([&] {
        while (receiving) syncVersionMgr.joinModuleSyncCompleted(2);
    });
    receiver.join();
    syncer.join();
    waiter.join();

    std::vector<int> seen(kBatches, 0);
    for (const std::string& note : probe().notes())
        if (note != "e") ++seen[std::stoi(note)];
    for (int i = 0; i < kBatches; ++i) {
        EXPECT_GE(seen[i], 1) << i;
        EXPECT_LE(seen[i], 2) << i;
    }
}

}  // namespace
