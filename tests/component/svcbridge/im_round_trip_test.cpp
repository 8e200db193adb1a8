// The message facade and the received-message cache of svcbridge.dll in the signed-in bridge
// fixture, against the loopback service's long connection.
#include <gtest/gtest.h>
#include <peers/loopback/im_replies.h>
#include <peers/loopback/received_requests.h>
#include <proto/BaseDefine.pb.h>
#include <proto/SendMsgRequest.pb.h>

#include "bridge_sign_in.h"
#include "hang_guard.h"
#include "interface/pub/chat_message.h"
#include "interface/pub/chat_send_result.h"
#include "interface/pub/iim_im.h"
#include "interface/pub/message_record_results.h"

namespace {

using namespace std::chrono_literals;
using bridge_test::BridgeFixture;
using bridge_test::HostEvent;
using loopback::LcRecord;
using parlo::types::DeviceType;

qel::pub::IImIm* im(bridge_test::SignedInBridge& signedIn) {
    return signedIn.bridge.facade<qel::pub::IImIm>(L"IImIm");
}

std::shared_ptr<parlo::types::MessageItem> textTo(qel::pub::IImIm& facade, uint32_t user,
                                                  const std::wstring& text) {
    auto content = std::make_shared<parlo::types::MessageRichText>();
    content->items.emplace_back(text);
    return facade.CreateMessage(user, 1, content);
}

// The chat packets the service received from the client, in order.
std::vector<proto::SendMsgRequest> sentChats(const loopback::LongConnectionService& lc) {
    return loopback::received_requests<proto::SendMsgRequest>(lc, proto::CID_SendMsg);
}

proto::SendMsgRequest pushedText(const std::string& id, uint32_t from) {
    proto::SendMsgRequest request;
    auto* payload = request.mutable_payload();
    payload->set_msg_id(id);
    payload->mutable_from()->set_id(from);
    payload->mutable_from()->set_session_type(1);
    auto* receiver = payload->add_to();
    receiver->set_id(bridge_test::kUserId);
    receiver->set_session_type(1);
    payload->set_msg_type(proto::MSG_TYPE_RICH_TEXT);
    return request;
}

bool eventually_within(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(limit);
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

const qel::pub::ChatMessageImpl* chat(const HostEvent& event) {
    return static_cast<const qel::pub::ChatMessageImpl*>(
        static_cast<qel::pub::IChatMessage*>(event.obj1.get()));
}

TEST(BridgeIm, ASentTextReachesTheServiceAndItsOutcomeComesBackWithTheRequestId) {
    bridge_test::SignedInBridge& signedIn = bridge_test::SignedIn();
    ASSERT_TRUE(signedIn.signedIn);
    qel::pub::IImIm* facade = im(signedIn);
    ASSERT_NE(facade, nullptr);
    signedIn.lc.on_request(proto::CID_SendMsg,
                           loopback::replies_in_turn({loopback::base_response_message(200),
                                                      loopback::base_response_message(1404, "refused")}));

    const auto accepted = textTo(*facade, 20001, L"hello");
    ASSERT_NE(accepted, nullptr);
    const uint32_t id = facade->SendMessage(accepted, 0, DeviceType::Windows);
    ASSERT_NE(id, 0u);
    const auto success = signedIn.bridge.host().wait_for_event(24192);
    ASSERT_TRUE(success);
    EXPECT_EQ(success->type, 0);
    EXPECT_EQ(success->wparam, 0) << "the outcome travels in the payload alone";
    EXPECT_EQ(success->lparam, 0);
    auto* outcome = static_cast<qel::pub::ChatSendSuccessImpl*>(
        static_cast<qel::pub::IChatSendSuccess*>(success->obj1.get()));
    EXPECT_EQ(outcome->requestId, id);
    EXPECT_EQ(std::wstring(outcome->msgId->c_str()), accepted->msgId);
    const auto sent = sentChats(signedIn.lc);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(std::wstring(sent[0].payload().msg_id().begin(), sent[0].payload().msg_id().end()),
              accepted->msgId);
    // The server's time of the accepted message is the time stamp of the service's reply.
    const auto reply = signedIn.lc.wait_for(
        [](const LcRecord& record) {
            return record.direction == LcRecord::Direction::sent && record.command == proto::CID_SendMsg;
        },
        hang_guard::limit(1s));
    ASSERT_TRUE(reply);
    EXPECT_EQ(outcome->serverTime, reply->timestamp);

    const auto refused = textTo(*facade, 20001, L"again");
    const uint32_t refusedId = facade->SendMessage(refused, 0, DeviceType::Windows);
    const auto failure = signedIn.bridge.host().wait_for_event(24193);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->lparam, 0);
    auto* failed = static_cast<qel::pub::ChatSendFailedImpl*>(
        static_cast<qel::pub::IChatSendFailed*>(failure->obj1.get()));
    EXPECT_EQ(failed->requestId, refusedId);
    EXPECT_EQ(std::wstring(failed->msgId->c_str()), refused->msgId);
    EXPECT_EQ(failed->errorCode, 1404);
    EXPECT_STREQ(failed->errorMessage->c_str(), L"refused");
    // Sends file nothing: no result handler completes them.
    EXPECT_EQ(signedIn.bridge.host().log().count(L"reqid: " + std::to_wstring(id)), 0);

    const uint32_t resendId = facade->ResendMessage(refused->msgId);
    ASSERT_NE(resendId, 0u);
    ASSERT_TRUE(signedIn.bridge.host().wait_for_event(24193, [&](const HostEvent& event) {
        return static_cast<qel::pub::ChatSendFailedImpl*>(
                   static_cast<qel::pub::IChatSendFailed*>(event.obj1.get()))
                   ->requestId == resendId;
    }));
    const auto again = sentChats(signedIn.lc);
    ASSERT_EQ(again.size(), 3u);
    EXPECT_EQ(again[2].payload().msg_id(), again[1].payload().msg_id());
    EXPECT_EQ(static_cast<int>(again[2].payload().to(0).device_type()), 0);
}

TEST(BridgeIm, PushedMessagesArePostedOnceInArrivalOrderAfterTheLogin) {
    bridge_test::SignedInBridge& signedIn = bridge_test::SignedIn();
    ASSERT_TRUE(signedIn.signedIn);
    for (const char* id : {"p-1", "p-2", "p-3", "p-1"})
        signedIn.lc.push(proto::CID_SendMsg, pushedText(id, 20002), {bridge_test::kUserId, {}});
    ASSERT_TRUE(signedIn.bridge.host().wait_for_line(
        L"ImMsgCache::handleMsg msg exist, msgid = p-1, sessionid = 20002"));

    const auto received = signedIn.bridge.host().events(24194);
    ASSERT_EQ(received.size(), 3u);
    std::vector<std::wstring> ids;
    for (const auto& event : received) {
        EXPECT_EQ(event.wparam, 0) << "the message travels in the payload alone";
        EXPECT_EQ(event.lparam, 0);
        ids.push_back(chat(event)->message->msgId);
        EXPECT_EQ(chat(event)->message->sessionId, 20002u);
    }
    EXPECT_EQ(ids, (std::vector<std::wstring>{L"p-1", L"p-2", L"p-3"}));
    // Pushed after the login: nothing was held.
    EXPECT_EQ(signedIn.bridge.host().log().count(L"ImMsgCache::Handle cache msgid="), 0);
}

TEST(BridgeIm, HistoryRequestsAreFiledSoAnEqualOneWhileTheFirstIsHeldJoinsIt) {
    bridge_test::SignedInBridge& signedIn = bridge_test::SignedIn();
    ASSERT_TRUE(signedIn.signedIn);
    qel::pub::IImIm* facade = im(signedIn);
    ASSERT_NE(facade, nullptr);
    // The service holds every history request.
    signedIn.lc.on_request(proto::CID_GetSyncMsg, [](const loopback::LcRequest&) { return std::nullopt; });

    const uint32_t first = facade->GetMessageRecord(20003, 1, 0, 20, true, false, true, false);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(signedIn.lc.wait_for(loopback::received(proto::CID_GetSyncMsg), hang_guard::limit(5s)));
    EXPECT_EQ(facade->GetMessageRecord(20003, 1, 0, 20, true, false, true, false), first);
    EXPECT_EQ(
        signedIn.bridge.host().log().count(L"parlo::service::Message::GetMessageRecord already exists in the "
                                           L"request list. reqid: " +
                                           std::to_wstring(first)),
        1);
    const uint32_t other = facade->GetMessageRecord(20003, 1, 0, 30, true, false, true, false);
    EXPECT_NE(other, 0u);
    EXPECT_NE(other, first);

    // A file-list kind is no comparable value: the bridge finds no duplicate and both calls reach
    // the SDK (which may join the equal request it is still running).
    signedIn.lc.on_request(proto::CID_OfflineFileList,
                           [](const loopback::LcRequest&) { return std::nullopt; });
    EXPECT_NE(facade->GetFileRecordByTotal(1, parlo::types::FileListType::Type1, 10, 0, 0, false), 0u);
    EXPECT_NE(facade->GetFileRecordByTotal(1, parlo::types::FileListType::Type1, 10, 0, 0, false), 0u);
    EXPECT_EQ(signedIn.bridge.host().log().count(L"GetFileRecordByTotal already exists"), 0);
}

TEST(BridgeIm, ARecallFilesOnlyItsTagWhichComesBackInTheResult) {
    bridge_test::SignedInBridge& signedIn = bridge_test::SignedIn();
    ASSERT_TRUE(signedIn.signedIn);
    qel::pub::IImIm* facade = im(signedIn);
    ASSERT_NE(facade, nullptr);
    const auto message = textTo(*facade, 20004, L"to recall");
    ASSERT_TRUE(facade->InsertMessage(message));
    const int64_t tag = -(int64_t{1} << 40);
    const uint32_t id = facade->RecallMessage(message->msgId, tag);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(signedIn.bridge.wait_for_completion(id));
    const auto result = signedIn.bridge.host().wait_for_event(24231);
    ASSERT_TRUE(result);
    ASSERT_TRUE(result->obj2);
    EXPECT_EQ(result->lparam, reinterpret_cast<intptr_t>(result->obj2.get()));
    auto* revoke =
        static_cast<qel::pub::RevokeMessageImpl*>(static_cast<qel::pub::IRevokeMessage*>(result->obj2.get()));
    EXPECT_EQ(revoke->param, tag);
    EXPECT_EQ(revoke->msgId, message->msgId);
    EXPECT_EQ(revoke->reqid, id);
    EXPECT_EQ(signedIn.bridge.host().log().count(L"IMServiceHandler::OnRecallMessage reqid"), 0);
}

TEST(BridgeIm, AVersionNoticeForEveryClientKeepsBothVersionsAsksTheLatestAndAnnouncesIt) {
    bridge_test::SignedInBridge& signedIn = bridge_test::SignedIn();
    ASSERT_TRUE(signedIn.signedIn);
    BridgeFixture& bridge = signedIn.bridge;
    bridge.clear_statebank_journal();
    const auto latestAsked = [&bridge] {
        size_t count = 0;
        for (const auto& call : bridge.rpc().calls()) count += call.method == "getLatestVersion";
        return count;
    };
    const size_t asked = latestAsked();

    proto::SendMsgRequest notice = pushedText("biz-1", 30001);
    auto* payload = notice.mutable_payload();
    payload->mutable_from()->set_session_type(3);
    payload->set_msg_type(proto::MSG_TYPE_BIZ);
    payload->set_content(
        R"({"msgType":1,"noticeType":0,"eventCode":"version-upgrade","data":{"sid":"DEFAULT",)"
        R"("deviceType":1,"latestVersion":"9.9.0.0","minimumVersion":"9.2.0.0"}})");
    signedIn.lc.push(proto::CID_SendMsg, notice, {bridge_test::kUserId, {}});

    ASSERT_TRUE(
        bridge.host().wait_for_line(L"dll_object::OnClientVersionUpdate() msgSid=DEFAULT, "
                                    L"mySid=FERLO_TELVORANE, myVer=9.1.0.5, newVer=9.9.0.0, minVer=9.2.0.0"));
    ASSERT_TRUE(
        bridge.host().wait_for_event(24299, [](const HostEvent& event) { return event.wparam == 0; }));
    const auto journal = bridge.statebank_journal();
    EXPECT_NE(std::find(journal.begin(), journal.end(), L"set_min_version(9.2.0.0)"), journal.end());
    EXPECT_NE(std::find(journal.begin(), journal.end(), L"set_latest_version(9.9.0.0)"), journal.end());
    EXPECT_TRUE(eventually_within([&] { return latestAsked() > asked; }));
    // A business message goes to the notices, never to the chat plug-ins.
    EXPECT_TRUE(bridge.host().events(24194).empty() ||
                chat(bridge.host().events(24194).back())->message->msgId != L"biz-1");
}

}  // namespace
