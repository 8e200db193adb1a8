#include <gtest/gtest.h>

#include "body_samples.h"
#include "parlo_base/account_mgr.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_message_convert/type_convertor.h"
#include "signed_in_user.h"

using namespace message_convert_test;
using parlo::common::MessageUtils;
using parlo::common::TypeConvertor;

namespace {

constexpr uint32_t self = 10;

proto::UserInfo party(uint32_t id, uint32_t sessionType, proto::DeviceType device = proto::DeviceType_0) {
    proto::UserInfo user;
    user.set_id(id);
    user.set_session_type(sessionType);
    user.set_device_type(device);
    return user;
}

}  // namespace

TEST(Envelope, SessionSenderAndFlagsOfAReceivedMessage) {
    SignedInUser signedIn(self);
    const std::string abc(
        "\x0A\x09\x0A\x05\x0A\x03"
        "abc\x10\x01",
        11);
    const struct {
        const char* name;
        proto::UserInfo from;
        std::vector<proto::UserInfo> to;
        uint32_t flags;
        uint32_t sessionId;
        SessionType sessionType;
        bool isOffline;
    } cases[] = {
        {"to a group", party(20, 1), {party(300, 2), party(self, 1)}, 0, 300, SessionType::Group, false},
        {"to a group, sent by self", party(self, 1), {party(300, 2)}, 2, 300, SessionType::Group, true},
        {"sent by self", party(self, 1), {party(20, 1), party(21, 1)}, 3, 20, SessionType::User, true},
        {"received", party(20, 1), {party(self, 1)}, 0xFFFFFFFD, 20, SessionType::User, false},
        {"no receiver", party(20, 1), {}, 0xFFFFFFFF, 0, SessionType::Unknown, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        proto::MsgPayload payload;
        payload.set_msg_id("w_消息");
        *payload.mutable_from() = c.from;
        for (const proto::UserInfo& to : c.to) *payload.add_to() = to;
        payload.set_msg_type(proto::MSG_TYPE_RICH_TEXT);
        payload.set_content(abc);
        payload.set_flags(c.flags);
        for (bool isSync : {false, true}) {
            const MessageItem message = TypeConvertor::From(payload, isSync);
            EXPECT_EQ(message.msgId, L"w_消息");
            EXPECT_EQ(message.sessionId, c.sessionId);
            EXPECT_EQ(message.sessionType, c.sessionType);
            EXPECT_EQ(message.senderId, c.from.id());
            EXPECT_EQ(message.senderType, c.from.session_type());
            EXPECT_EQ(message.messageType, MessageType::MSG_TYPE_RICH_TEXT);
            EXPECT_EQ(message.isOffline, c.isOffline);
            EXPECT_EQ(message.isSync, isSync);
            EXPECT_EQ(message.sendCode, 200u);
            EXPECT_EQ(message.msgTime, 0u);
            EXPECT_TRUE(message.extendData.empty());
            const auto rich = std::dynamic_pointer_cast<MessageRichText>(message.content);
            ASSERT_TRUE(rich);
            EXPECT_EQ(rich->items.front().text->text, L"abc");
        }
    }
}

TEST(Envelope, NoReceiverIsLoggedAndGivesNoSession) {
    parlo::log::CapturingAppender capture;
    proto::MsgPayload payload;
    *payload.mutable_from() = party(20, 1);
    EXPECT_EQ(MessageUtils::GetSessionId(payload), 0u);
    EXPECT_EQ(MessageUtils::GetSessionType(payload), SessionType::Unknown);
    EXPECT_EQ(countLines(capture, "proto::MsgPayload the to_size() == 0 !!!!"), 2);
}

TEST(Envelope, SenderDeviceOfAnEnvelopeWithoutSender) {
    proto::MsgPayload payload;
    {
        SignedInUser signedIn(self);
        EXPECT_FALSE(MessageUtils::IsSendBySelf(payload));
        EXPECT_EQ(MessageUtils::GetSenderDeviceType(payload), proto::DeviceType_0);
    }
    {
        // Nobody signed in: the absent sender's id 0 is "this user", on this client's device.
        SignedInUser signedIn(0);
        EXPECT_TRUE(MessageUtils::IsSendBySelf(payload));
        EXPECT_EQ(MessageUtils::GetSenderDeviceType(payload), proto::DeviceType_1);
        *payload.mutable_from() = party(0, 1, proto::DeviceType_4);
        EXPECT_EQ(MessageUtils::GetSenderDeviceType(payload), proto::DeviceType_4);
        EXPECT_EQ(MessageUtils::GetSenderType(payload), 1u);
        EXPECT_EQ(MessageUtils::GetSenderId(payload), 0u);
    }
}
