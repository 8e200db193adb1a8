#include <gtest/gtest.h>
#include <vector>

#include "body_samples.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_message_convert/serialize_message.h"
#include "parlo_message_convert/type_convertor.h"

using namespace message_convert_test;
using parlo::common::MessageUtils;
using parlo::common::SerializeForwardMsg;
using parlo::common::TypeConvertor;

TEST(ForwardEntry, KeepsTheMessageButNotItsLocalFlags) {
    MessageItem message(L"w_一", 20, SessionType::Group, 21, 1, MessageType::MSG_TYPE_CUSTOM);
    message.content = sampleCustom();
    message.msgTime = 1234567890123ull;
    message.isOffline = message.isSync = true;
    message.sendCode = 500;
    message.extendData = "{\"IsRead\":1}";

    const proto::ForwardMessageItem entry = TypeConvertor::ForwardMsgFrom(message);
    EXPECT_EQ(entry.kind(), 0);
    EXPECT_EQ(entry.from().device_type(), 0);
    ASSERT_EQ(entry.to_size(), 1);
    const MessageItem back = TypeConvertor::From(entry);

    MessageItem expected = message;
    expected.isOffline = expected.isSync = false;
    expected.sendCode = 0;
    expected.extendData.clear();
    EXPECT_EQ(describe(back), describe(expected));
}

TEST(ForwardEntry, TakesItsSessionFromTheFirstReceiverOnly) {
    proto::ForwardMessageItem entry;
    entry.set_msg_type(proto::MSG_TYPE_RICH_TEXT);
    MessageItem none = TypeConvertor::From(entry);
    EXPECT_EQ(none.sessionId, 0u);
    EXPECT_EQ(none.sessionType, SessionType::Unknown);
    EXPECT_EQ(none.senderId, 0u);
    ASSERT_TRUE(std::dynamic_pointer_cast<MessageRichText>(none.content));

    for (uint32_t id : {7u, 8u}) {
        proto::UserInfo& to = *entry.add_to();
        to.set_id(id);
        to.set_session_type(id == 7 ? 2 : 1);
    }
    const MessageItem first = TypeConvertor::From(entry);
    EXPECT_EQ(first.sessionId, 7u);
    EXPECT_EQ(first.sessionType, SessionType::Group);
}

TEST(ForwardEntry, ABodyThatCannotBeWrittenLeavesTheEntryWithoutBody) {
    parlo::log::CapturingAppender capture;
    MessageItem message(L"w_x", 1, SessionType::User, 2, 1, MessageType::MSG_TYPE_RICH_TEXT);
    const proto::ForwardMessageItem entry = TypeConvertor::ForwardMsgFrom(message);
    EXPECT_EQ(entry.msg_id(), "w_x");
    EXPECT_TRUE(entry.body().empty());
    EXPECT_EQ(countLines(capture, "ForwardMsgFrom MessageSerializeToProtobufBuffer fail. content size is 0"),
              1);
}

namespace {

// A forward nested `levels` deep: level d has forward_info_1 d, extension bytes "level" and one
// forwarded message whose body is level d + 1; the innermost level is empty.
std::string nestedForwardByProtobuf(int levels) {
    proto::ForwardMessages innermost;
    innermost.set_forward_info_1(static_cast<uint32_t>(levels));
    std::string bytes = innermost.SerializeAsString();
    for (int depth = levels - 1; depth >= 0; --depth) {
        proto::ForwardMessages outer;
        outer.set_forward_info_1(static_cast<uint32_t>(depth));
        outer.set_ext_data("level");
        proto::ForwardMessageItem& item = *outer.add_items();
        item.set_msg_id("w_level");
        item.set_msg_type(proto::MSG_TYPE_FORWARD);
        item.set_body(std::move(bytes));
        bytes = outer.SerializeAsString();
    }
    return bytes;
}

std::string varint(uint64_t value) {
    std::string bytes;
    for (; value >= 0x80; value >>= 7) bytes += static_cast<char>(0x80 | (value & 0x7F));
    return bytes + static_cast<char>(value);
}

// The same bytes written directly: re-serialising every level would copy the growing body once
// per level. Each level is a prefix up to its forwarded body and a suffix after it (fields in
// number order: forward_info_1, items {msg_id, msg_type, body}, ext_data).
std::string nestedForward(int levels) {
    proto::ForwardMessages innermost;
    innermost.set_forward_info_1(static_cast<uint32_t>(levels));
    const std::string inner = innermost.SerializeAsString();
    const std::string suffix("\x9A\x06\x05level", 8);
    std::vector<std::string> prefixes(static_cast<std::size_t>(levels));
    uint64_t length = inner.size();
    for (int depth = levels - 1; depth >= 0; --depth) {
        const std::string item = std::string("\x0A\x07w_level\x30\x07\x3A") + varint(length);
        std::string prefix = depth ? "\x08" + varint(static_cast<uint64_t>(depth)) : std::string();
        prefix += "\x22" + varint(item.size() + length) + item;
        length += prefix.size() + suffix.size();
        prefixes[static_cast<std::size_t>(depth)] = std::move(prefix);
    }
    std::string bytes;
    bytes.reserve(length);
    for (const std::string& prefix : prefixes) bytes += prefix;
    bytes += inner;
    for (int depth = 0; depth < levels; ++depth) bytes += suffix;
    return bytes;
}

}  // namespace

// Every level is parsed from the bytes of the level around it, so a peer can nest a forward as
// deep as its bytes allow; the reader stops at a fixed depth instead of exhausting the stack.
TEST(ForwardDepth, ACraftedTenThousandLevelForwardReadsToTheCappedShape) {
    ASSERT_EQ(nestedForward(200), nestedForwardByProtobuf(200));
    const std::string bytes = nestedForward(10000);

    parlo::log::CapturingAppender capture;
    std::shared_ptr<MessageContent> content = MessageUtils::MessageParseFromProtobufBuffer(bytes, 7);
    for (int depth = 0; depth < SerializeForwardMsg::maxForwardDepth; ++depth) {
        const auto forward = std::dynamic_pointer_cast<MessageForwardMsgs>(content);
        ASSERT_TRUE(forward) << depth;
        EXPECT_EQ(forward->forwardInfo1, static_cast<uint32_t>(depth));
        ASSERT_EQ(forward->messages.size(), 1u) << depth;
        content = forward->messages.front().content;
    }
    const auto capped = std::dynamic_pointer_cast<MessageForwardMsgs>(content);
    ASSERT_TRUE(capped);
    EXPECT_EQ(capped->forwardInfo1, static_cast<uint32_t>(SerializeForwardMsg::maxForwardDepth));
    EXPECT_EQ(capped->extData, "level");
    EXPECT_TRUE(capped->messages.empty());
    EXPECT_EQ(countLines(capture, "forwarded messages nested deeper than 32 levels"), 1);

    // Stored and read again, the capped message keeps its shape and logs nothing more.
    std::string stored;
    ASSERT_TRUE(MessageUtils::MessageSerializeToProtobufBuffer(
        stored, MessageUtils::MessageParseFromProtobufBuffer(bytes, 7)));
    capture.clear();
    const std::string reloaded = describe(MessageUtils::MessageParseFromProtobufBuffer(stored, 7));
    EXPECT_EQ(countLines(capture, "nested deeper"), 0);
    EXPECT_EQ(reloaded, describe(MessageUtils::MessageParseFromProtobufBuffer(bytes, 7)));
}
