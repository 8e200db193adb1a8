#include <cmath>
#include <gtest/gtest.h>

#include "body_samples.h"
#include "parlo_core/utils.h"
#include "parlo_message_convert/message_utils.h"

using namespace message_convert_test;
using parlo::common::MessageUtils;

namespace {

const std::string abcBody(
    "\x0A\x09\x0A\x05\x0A\x03"
    "abc\x10\x01",
    11);

std::string serialized(const std::shared_ptr<MessageContent>& content) {
    std::string bytes;
    EXPECT_TRUE(MessageUtils::MessageSerializeToProtobufBuffer(bytes, content));
    return bytes;
}

}  // namespace

TEST(BodyRoundTrip, EveryKindComesBackFieldByField) {
    auto videoAfterTrip = sampleVideo();
    videoAfterTrip->extData.clear();  // the video body has no place for extension bytes
    auto notice = std::make_shared<MessageBiz>();
    notice->body = L"{\"msgType\":3,\"title\":\"通知\"}";
    const struct {
        MessageType type;
        std::shared_ptr<MessageContent> sent;
        std::shared_ptr<MessageContent> expected;
    } cases[] = {
        {MessageType::MSG_TYPE_RICH_TEXT, sampleRichText(), sampleRichText()},
        {MessageType::MSG_TYPE_AUDIO_OFFLINE, sampleAudio(), sampleAudio()},
        {MessageType::MSG_TYPE_VIDEO_OFFLINE, sampleVideo(), videoAfterTrip},
        {MessageType::MSG_TYPE_LOCATION, sampleLocation(), sampleLocation()},
        {MessageType::MSG_TYPE_OFFLINE_FILE, sampleOfflineFile(), sampleOfflineFile()},
        {MessageType::MSG_TYPE_LINK, sampleLink(), sampleLink()},
        {MessageType::MSG_TYPE_FORWARD, sampleForward(), sampleForward()},
        {MessageType::MSG_TYPE_RECALL, sampleRecall(), sampleRecall()},
        {MessageType::MSG_TYPE_CUSTOM, sampleCustom(), sampleCustom()},
        {MessageType::MSG_TYPE_BIZ, notice, notice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(MessageUtils::GetMessageType(c.sent), c.type);
        const auto received =
            MessageUtils::MessageParseFromProtobufBuffer(serialized(c.sent), static_cast<int>(c.type));
        EXPECT_EQ(MessageUtils::GetMessageType(received), c.type);
        EXPECT_EQ(describe(received), describe(c.expected));
    }
}

TEST(BodyRoundTrip, KnownBytesReadAsRichTextAsNoticeTextOrAsNothing) {
    const auto rich =
        std::dynamic_pointer_cast<MessageRichText>(MessageUtils::MessageParseFromProtobufBuffer(abcBody, 1));
    ASSERT_TRUE(rich);
    ASSERT_EQ(rich->items.size(), 1u);
    EXPECT_EQ(rich->items.front().type, RichTextElementType::Text);
    EXPECT_EQ(rich->items.front().text->text, L"abc");
    EXPECT_EQ(serialized(rich), abcBody);

    const auto notice =
        std::dynamic_pointer_cast<MessageBiz>(MessageUtils::MessageParseFromProtobufBuffer(abcBody, 2000));
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->body, parlo::common::Utils::toUnicode(abcBody));
    EXPECT_EQ(serialized(notice), abcBody);

    parlo::log::CapturingAppender capture;
    for (int type : {0, 2001, 3000}) {
        const auto plain = MessageUtils::MessageParseFromProtobufBuffer(abcBody, type);
        ASSERT_TRUE(plain);
        EXPECT_EQ(typeid(*plain), typeid(MessageContent)) << type;
    }
    EXPECT_EQ(countLines(capture,
                         "MessageParseFromProtobufBuffer messagetype is proto::MSG_TYPE_TO_BIZ! no support."),
              1);
    EXPECT_EQ(
        countLines(capture, "MessageParseFromProtobufBuffer messagetype unknown message type! msgtype=3000"),
        1);
    EXPECT_EQ(
        countLines(capture,
                   "MessageUtils::MessageParseFromProtobufBuffer seria is null. type:2001 buffer size:11"),
        1);
}

TEST(BodyRoundTrip, AMalformedBodyKeepsItsKindWithDefaultFields) {
    parlo::log::CapturingAppender capture;
    const std::string truncated("\x0A\x09\x0A", 3);
    const auto audio = std::dynamic_pointer_cast<MessageAudioOffline>(
        MessageUtils::MessageParseFromProtobufBuffer(truncated, 2));
    ASSERT_TRUE(audio);
    EXPECT_EQ(describe(audio), describe(std::make_shared<MessageAudioOffline>()));
    EXPECT_EQ(
        countLines(capture,
                   "MessageUtils::MessageParseFromProtobufBuffer Parse fail. type=proto::AudioOfflineMessage"
                   "buffer size:3"),
        1);
    const auto link =
        std::dynamic_pointer_cast<MessageLink>(MessageUtils::MessageParseFromProtobufBuffer(truncated, 6));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->linkType, 0u);
}

TEST(BodyRoundTrip, ALinkWithoutItsTypeReadsZeroNotTheRecordDefault) {
    const auto link = std::dynamic_pointer_cast<MessageLink>(
        MessageUtils::MessageParseFromProtobufBuffer(std::string("\x12\x01T", 3), 6));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->linkType, 0u);
    EXPECT_EQ(link->title, L"T");
}

TEST(BodyRoundTrip, ANegativeZeroCoordinateIsNotWritten) {
    auto location = std::make_shared<MessageLocation>();
    location->longitude = -0.0f;
    location->latitude = -0.0f;
    EXPECT_EQ(serialized(location), "");
    location->latitude = -1.5f;
    const auto back = std::dynamic_pointer_cast<MessageLocation>(
        MessageUtils::MessageParseFromProtobufBuffer(serialized(location), 4));
    ASSERT_TRUE(back);
    EXPECT_FALSE(std::signbit(back->longitude));
    EXPECT_EQ(back->latitude, -1.5f);
}

TEST(BodyRoundTrip, AnElementWithoutItsPieceGoesOutEmptyAndIsDroppedOnReceipt) {
    auto rich = std::make_shared<MessageRichText>();
    rich->items.emplace_back(L"a");
    rich->items.emplace_back();  // a text element without its text
    rich->items.emplace_back(L"b");
    parlo::log::CapturingAppender capture;
    const std::string bytes = serialized(rich);
    EXPECT_EQ(countLines(capture, "RichTextMessage convert it.text is null."), 1);
    // The empty item sits between the two texts: field 1, length 0.
    EXPECT_NE(bytes.find(std::string("\x0A\x00", 2)), std::string::npos);

    const auto back =
        std::dynamic_pointer_cast<MessageRichText>(MessageUtils::MessageParseFromProtobufBuffer(bytes, 1));
    ASSERT_TRUE(back);
    ASSERT_EQ(back->items.size(), 2u);
    EXPECT_EQ(back->items.front().text->text, L"a");
    EXPECT_EQ(back->items.back().text->text, L"b");
    EXPECT_EQ(countLines(capture, "SerializeRichTextMsg::serialize unknow type. type=0"), 1);
}

TEST(BodyRoundTrip, OnlyAKnownBodyIsWritten) {
    parlo::log::CapturingAppender capture;
    std::string bytes = "kept";
    EXPECT_FALSE(MessageUtils::MessageSerializeToProtobufBuffer(bytes, std::make_shared<MessageContent>()));
    EXPECT_FALSE(MessageUtils::MessageSerializeToProtobufBuffer(bytes, nullptr));
    EXPECT_EQ(bytes, "kept");
    EXPECT_EQ(countLines(capture, "parlo::types::MessageContent is unknown message!!!"), 1);
    EXPECT_EQ(countLines(capture, "content == nullptr"), 1);
    EXPECT_EQ(countLines(capture, "MessageSerializeToProtobufBuffer type is no support. type=0"), 2);
    EXPECT_TRUE(MessageUtils::MessageSerializeToProtobufBuffer(bytes, std::make_shared<MessageRichText>()));
    EXPECT_EQ(bytes, "");
}
