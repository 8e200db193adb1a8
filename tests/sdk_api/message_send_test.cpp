// Sending, resending and recalling through the message facade against the loopback service:
// what reaches the service, what the handler hears and on which thread, and when an equal send
// joins the running one.

#include <future>
#include <gtest/gtest.h>
#include <parlo/service/message.h>
#include <peers/loopback/lc_service.h>
#include <proto/BaseDefine.pb.h>

#include "facade_test_support.h"
#include "parlo_core/utils.h"
#include "parlo_services/service_center_mgr.h"
#include "reply_gate.h"
#include "send_recorder.h"

namespace facade_test {
namespace {

using im_test::SendEvent;
using im_test::SendRecorder;
using parlo::common::Utils;
using parlo::service::Message;
using parlo::types::DeviceType;
using parlo::types::MessageType;
using parlo::types::SessionType;
using Kind = SendEvent::Kind;

constexpr std::uint64_t kServerTime = 1'700'000'000'000'000;

class MessageSendTest : public SignedInTest {
protected:
    void SetUp() override {
        SignedInTest::SetUp();
        service_->set_server_clock([] { return kServerTime; });
    }

    static std::shared_ptr<parlo::types::MessageItem> richText(const std::wstring& text = L"hello") {
        return Message::CreateTextMessage(im_test::kPeer, SessionType::User, text);
    }

    // The payload flags of the sent message `msgId`; none when the service did not receive it.
    std::optional<std::uint32_t> sentFlags(const std::wstring& msgId) const {
        for (const auto& sent : im_test::sentMessages(received(proto::CID_SendMsg)))
            if (sent.payload().msg_id() == Utils::toUTF8(msgId)) return sent.payload().flags();
        return std::nullopt;
    }

    static bool leftTheCentre(std::uint32_t reqid) {
        return im_test::eventually([reqid] { return !parlo::manager::serviceCenterMgr.exists(reqid); });
    }

    std::shared_ptr<SendRecorder> handler_ = std::make_shared<SendRecorder>();
};

TEST_F(MessageSendTest, ARichTextIsSentStoredAndReportedOffTheCallersThread) {
    const auto message = richText();
    ASSERT_TRUE(message);
    const std::uint32_t reqid = Message::SendMessageW(message, handler_, 0, DeviceType::Unknown);
    ASSERT_NE(reqid, 0u);
    const auto end = handler_->waitEnd(reqid);
    ASSERT_TRUE(end);
    EXPECT_TRUE(sentFlags(message->msgId)) << "command 32 reached the service";

    const auto events = handler_->eventsOf(reqid);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::attach);
    EXPECT_EQ(events[1].kind, Kind::success);
    EXPECT_EQ(events[1].msgId, message->msgId);
    EXPECT_EQ(events[1].time, kServerTime);
    for (const auto& event : events) EXPECT_NE(event.thread, std::this_thread::get_id());

    const auto stored = Message::GetMessageById(message->msgId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->sendCode, 200u);
}

TEST_F(MessageSendTest, AnEqualSendJoinsTheRunningOneAndItsHandlerIsNeverCalled) {
    ReplyGate gate;
    service_->on_request(proto::CID_SendMsg, gate.handler());
    const auto message = richText();
    const std::uint32_t first = Message::SendMessageW(message, handler_, 0, DeviceType::Unknown);
    ASSERT_NE(first, 0u);
    ASSERT_TRUE(waitReceived(proto::CID_SendMsg, 1));

    auto other = std::make_shared<SendRecorder>();
    EXPECT_EQ(Message::SendMessageW(message, other, 0, DeviceType::Unknown), first);
    EXPECT_EQ(other.use_count(), 1) << "the joining call keeps no hold on its handler";
    log_.clear();
    // Another option or the custom form is a send of its own.
    const std::uint32_t otherFlag = Message::SendMessageW(message, other, 1, DeviceType::Unknown);
    EXPECT_NE(otherFlag, 0u);
    EXPECT_NE(otherFlag, first);
    const std::uint32_t custom = Message::SendCustomMessage(message, other, L"", 0, DeviceType::Unknown);
    EXPECT_NE(custom, 0u);
    EXPECT_NE(custom, first);
    EXPECT_TRUE(log_.contains("std::shared_ptr<parlo::handler::ISendMessageHandler> is unknown!!"));

    gate.open();
    const auto end = handler_->waitEnd(first);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->kind, Kind::success);
    EXPECT_EQ(handler_->eventsOf(first).size(), 2u);
    ASSERT_TRUE(leftTheCentre(first));
    EXPECT_TRUE(other->eventsOf(first).empty());
}

TEST_F(MessageSendTest, TheCustomFormAsksForAPushExactlyWhenItHasAText) {
    constexpr std::uint32_t kPushBit = 0x10;
    const struct {
        const wchar_t* pushText;
        bool push;
    } cases[] = {{L"", false}, {L"新消息", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.push);
        const auto message = richText();
        const std::uint32_t reqid =
            Message::SendCustomMessage(message, handler_, c.pushText, 0, DeviceType::Unknown);
        ASSERT_NE(reqid, 0u);
        ASSERT_TRUE(handler_->waitEnd(reqid));
        const auto flags = sentFlags(message->msgId);
        ASSERT_TRUE(flags);
        EXPECT_EQ((*flags & kPushBit) != 0, c.push);
        for (const auto& sent : im_test::sentMessages(received(proto::CID_SendMsg))) {
            if (sent.payload().msg_id() == Utils::toUTF8(message->msgId)) {
                EXPECT_EQ(sent.payload().push_text(), Utils::toUTF8(c.pushText));
            }
        }
    }
}

TEST_F(MessageSendTest, TypesThatAreNotSentReturn0AndNeverReachTheHandler) {
    for (const auto type : {MessageType::MSG_TYPE_UNKNOWN, MessageType::MSG_TYPE_RECALL}) {
        SCOPED_TRACE(static_cast<int>(type));
        log_.clear();
        auto message = richText();
        message->messageType = type;
        EXPECT_EQ(Message::SendMessageW(message, handler_, 0, DeviceType::Unknown), 0u);
        const auto lines = linesOf(log_, "parlo::manager::ServiceCenterMgr::doService", parlo::log::error);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(lines[0].starts_with("std::exception: ")) << lines[0];
    }
    EXPECT_EQ(handler_->size(), 0u);
    EXPECT_TRUE(received(proto::CID_SendMsg).empty());
}

TEST_F(MessageSendTest, AResendOfAnUnknownIdFailsThroughTheHandler) {
    const std::uint32_t reqid = Message::ResendMessage(L"no-such-message", handler_, 0, DeviceType::Unknown);
    ASSERT_NE(reqid, 0u);
    const auto end = handler_->waitEnd(reqid);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->kind, Kind::error);
    EXPECT_EQ(end->code, 60200);
    EXPECT_EQ(end->text, L"重发的消息ID不存在");
    EXPECT_NE(end->thread, std::this_thread::get_id());
}

TEST_F(MessageSendTest, ARecallOfAStoredMessageIsAccepted) {
    const auto message = richText();
    const std::uint32_t sent = Message::SendMessageW(message, handler_, 0, DeviceType::Unknown);
    ASSERT_TRUE(handler_->waitEnd(sent));
    ASSERT_TRUE(leftTheCentre(sent));

    const std::uint32_t reqid =
        Message::RecallMessage(message->msgId, &record<parlo::service::result::RecallMessageResult>);
    ASSERT_NE(reqid, 0u);
    const auto received = Inbox::instance().waitFor(reqid);
    const auto result = resultAs<parlo::service::result::RecallMessageResult>(received);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultcode, 200);
    EXPECT_EQ(result->msgId, message->msgId);
    EXPECT_NE(received->thread, std::this_thread::get_id());
    EXPECT_EQ(Inbox::instance().count(reqid), 1u);
}

}  // namespace
}  // namespace facade_test
