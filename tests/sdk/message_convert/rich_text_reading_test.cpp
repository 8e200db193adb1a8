#include <gtest/gtest.h>

#include "body_samples.h"
#include "parlo_message_convert/message_utils.h"

using namespace message_convert_test;
using parlo::common::MessageUtils;

namespace {

proto::RichTextItem item(proto::RichTextItemType type, const google::protobuf::MessageLite& piece) {
    proto::RichTextItem wire;
    wire.set_type(type);
    wire.set_content(piece.SerializeAsString());
    return wire;
}

proto::RichTextItem text(const std::string& value) {
    proto::TextMessage piece;
    piece.set_text(value);
    return item(proto::RICH_ITEM_TEXT, piece);
}

proto::RichTextItem image(const std::string& url) {
    proto::ImageMessage piece;
    piece.set_url(url);
    piece.set_width(1);
    return item(proto::RICH_ITEM_IMAGE, piece);
}

proto::RichTextItem at(uint32_t userId) {
    proto::AtMessage piece;
    piece.set_user_id(userId);
    return item(proto::RICH_ITEM_AT, piece);
}

proto::RichTextItem face() {
    proto::FaceMessage piece;
    piece.set_face_id(3);
    return item(proto::RICH_ITEM_FACE, piece);
}

proto::RichTextItem malformed(proto::RichTextItemType type) {
    proto::RichTextItem wire;
    wire.set_type(type);
    wire.set_content(std::string("\x0A\x05", 2));  // a text field longer than what follows
    return wire;
}

std::string body(std::initializer_list<proto::RichTextItem> items) {
    proto::RichTextMessage message;
    for (const proto::RichTextItem& wire : items) *message.add_items() = wire;
    return message.SerializeAsString();
}

const std::string notABody("\x0A\x7F", 2);

}  // namespace

TEST(RichTextReading, TextIsTheConcatenatedTextPieces) {
    parlo::log::CapturingAppender capture;
    EXPECT_EQ(MessageUtils::ParseToText(body({text("ab"), image("u"), text("cd")})), "abcd");
    EXPECT_EQ(
        MessageUtils::ParseToText(body({text("一"), malformed(proto::RICH_ITEM_TEXT), face(), text("二")})),
        "一二");
    EXPECT_EQ(MessageUtils::ParseToText(body({image("u"), at(1)})), "");
    EXPECT_EQ(MessageUtils::ParseToText(""), "");
    EXPECT_EQ(countLines(capture, ""), 1);
    EXPECT_EQ(countLines(capture, "MessageUtils::ParseToText() parse content fail. "), 1);
    EXPECT_EQ(MessageUtils::ParseToText(notABody), "");
    EXPECT_EQ(countLines(capture, "MessageUtils::ParseToText Parse fail. content size=2"), 1);
}

TEST(RichTextReading, ImagesAreKeyedByTheirPositionAmongAllItems) {
    parlo::log::CapturingAppender capture;
    using Images = std::unordered_map<uint32_t, std::string>;
    EXPECT_EQ(MessageUtils::ParseImage(body({text("t"), image("u1"), face(), image("u2")})),
              (Images{{1, "u1"}, {3, "u2"}}));

    // Image 256 must not fold onto image 0.
    proto::RichTextMessage many;
    *many.add_items() = image("first");
    for (int i = 1; i < 256; ++i) *many.add_items() = text("x");
    *many.add_items() = image("u256");
    EXPECT_EQ(MessageUtils::ParseImage(many.SerializeAsString()), (Images{{0, "first"}, {256, "u256"}}));

    EXPECT_EQ(MessageUtils::ParseImage(body({image(""), malformed(proto::RICH_ITEM_IMAGE)})),
              (Images{{0, ""}}));
    EXPECT_EQ(countLines(capture, "MessageUtils::ParseImage() parse content fail. "), 1);
    int warnings = 0;
    for (const auto& record : capture.records())
        warnings += record.severity == parlo::log::warning &&
                    record.message == "MessageUtils::ParseImage img url is empty.";
    EXPECT_EQ(warnings, 1);

    EXPECT_TRUE(MessageUtils::ParseImage("").empty());
    EXPECT_EQ(countLines(capture, "content is empty!!!"), 1);
    EXPECT_TRUE(MessageUtils::ParseImage(notABody).empty());
    EXPECT_EQ(countLines(capture, "MessageUtils::ParseImage Parse fail. content size=2"), 1);
}

TEST(RichTextReading, OneReadingGivesTheTextAndTheImagesOfTheTwoReadings) {
    parlo::log::CapturingAppender capture;
    const std::string bodies[] = {
        body({text("ab"), image("u1"), face(), text("cd"), image("u2")}),
        body({text("一"), malformed(proto::RICH_ITEM_TEXT), malformed(proto::RICH_ITEM_IMAGE), image(""), text("二")}),
        body({at(1), face()}),
        notABody,
    };
    for (const std::string& content : bodies) {
        const auto reading = MessageUtils::ReadRichText(content);
        EXPECT_EQ(reading.text, MessageUtils::ParseToText(content));
        EXPECT_EQ(reading.images, MessageUtils::ParseImage(content));
    }
    EXPECT_EQ(countLines(capture, "MessageUtils::ReadRichText() parse content fail. "), 2);
    EXPECT_EQ(countLines(capture, "MessageUtils::ReadRichText Parse fail. content size=2"), 1);

    EXPECT_TRUE(MessageUtils::ReadRichText("").text.empty());
    EXPECT_EQ(countLines(capture, "content is empty!!!"), 1);
}

TEST(RichTextReading, MentionsInOrderWithRepeats) {
    parlo::log::CapturingAppender capture;
    EXPECT_EQ(
        MessageUtils::ParseAtFromPB(body({at(7), text("x"), at(9), malformed(proto::RICH_ITEM_AT), at(7)})),
        (std::list<uint32_t>{7, 9, 7}));
    EXPECT_EQ(countLines(capture, "MessageUtils::ParseAtFromJsonText() parse content fail. "), 1);
    capture.clear();
    EXPECT_TRUE(MessageUtils::ParseAtFromPB("").empty());
    EXPECT_TRUE(capture.records().empty());
    EXPECT_TRUE(MessageUtils::ParseAtFromPB(notABody).empty());
    EXPECT_EQ(countLines(capture, "MessageUtils::ParseAtFromJsonText Parse fail. content size=2"), 1);

    auto rich = std::make_shared<MessageRichText>();
    MessageUtils::AppendAt(rich, 7, L"", "");
    MessageUtils::AppendText(rich, L"x", "");
    MessageUtils::AppendAt(rich, 0, L"", "");
    MessageUtils::AppendAt(rich, 7, L"", "");
    EXPECT_EQ(MessageUtils::ParseAtFromList(rich->items), (std::list<uint32_t>{7, 0, 7}));
}

TEST(RichTextReading, AMalformedPieceStillBecomesAnElementOfItsKind) {
    parlo::log::CapturingAppender capture;
    const auto rich = std::dynamic_pointer_cast<MessageRichText>(
        MessageUtils::MessageParseFromProtobufBuffer(body({malformed(proto::RICH_ITEM_IMAGE), face()}), 1));
    ASSERT_TRUE(rich);
    ASSERT_EQ(rich->items.size(), 2u);
    EXPECT_EQ(rich->items.front().type, RichTextElementType::Image);
    ASSERT_TRUE(rich->items.front().image);
    EXPECT_EQ(rich->items.back().face->faceId, 3);
    EXPECT_EQ(
        countLines(capture,
                   "SerializeRichTextMsg::serialize() ParseFromString return false. type=2, content size=2"),
        1);
}
