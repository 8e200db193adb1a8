// Copying a message shares its body; moving takes the id, body and extension bytes and leaves
// the numbers. Rich-text elements and forwarded messages share their parts the same way.

#include <gtest/gtest.h>
#include <memory>
#include <parlo/types/message.h>
#include <utility>

using namespace parlo::types;

namespace {

MessageItem filledMessage() {
    MessageItem item(L"w_0123456789abcdef", 42, SessionType::Group, 7, 1, MessageType::MSG_TYPE_LINK);
    item.content = std::make_shared<MessageLink>();
    item.msgTime = 1'700'000'000'000'000ull;
    item.isOffline = true;
    item.isSync = true;
    item.sendCode = 200;
    item.extendData = R"({"IsRead":1})";
    return item;
}

void expectNumbersOfFilledMessage(const MessageItem& item) {
    EXPECT_EQ(item.sessionId, 42u);
    EXPECT_EQ(item.sessionType, SessionType::Group);
    EXPECT_EQ(item.senderId, 7u);
    EXPECT_EQ(item.senderType, 1u);
    EXPECT_EQ(item.messageType, MessageType::MSG_TYPE_LINK);
    EXPECT_EQ(item.msgTime, 1'700'000'000'000'000ull);
    EXPECT_TRUE(item.isOffline);
    EXPECT_TRUE(item.isSync);
    EXPECT_EQ(item.sendCode, 200u);
}

void expectEmptied(const MessageItem& item) {
    EXPECT_TRUE(item.msgId.empty());
    EXPECT_EQ(item.content, nullptr);
    EXPECT_TRUE(item.extendData.empty());
}

}  // namespace

TEST(MessageItem, ConstructorSetsTheSixFieldsAndClearsTheRest) {
    MessageItem item(L"w_id", 3, SessionType::User, 4, 1, MessageType::MSG_TYPE_RICH_TEXT);
    EXPECT_EQ(item.msgId, L"w_id");
    EXPECT_EQ(item.sessionId, 3u);
    EXPECT_EQ(item.sessionType, SessionType::User);
    EXPECT_EQ(item.senderId, 4u);
    EXPECT_EQ(item.senderType, 1u);
    EXPECT_EQ(item.messageType, MessageType::MSG_TYPE_RICH_TEXT);
    EXPECT_EQ(item.content, nullptr);
    EXPECT_EQ(item.msgTime, 0u);
    EXPECT_FALSE(item.isOffline);
    EXPECT_FALSE(item.isSync);
    EXPECT_EQ(item.sendCode, 0u);
    EXPECT_TRUE(item.extendData.empty());
}

TEST(MessageItem, CopySharesTheBody) {
    const MessageItem source = filledMessage();
    const MessageItem copy(source);
    EXPECT_EQ(copy.content.get(), source.content.get());
    EXPECT_EQ(source.content.use_count(), 2);
    EXPECT_EQ(copy.msgId, source.msgId);
    EXPECT_EQ(copy.extendData, source.extendData);
    expectNumbersOfFilledMessage(copy);

    MessageItem assigned(L"other", 0, SessionType::Unknown, 0, 0, MessageType::MSG_TYPE_UNKNOWN);
    assigned = source;
    EXPECT_EQ(assigned.content.get(), source.content.get());
    expectNumbersOfFilledMessage(assigned);
}

TEST(MessageItem, MoveTakesIdBodyAndExtensionAndKeepsTheNumbers) {
    MessageItem source = filledMessage();
    const MessageContent* body = source.content.get();

    MessageItem moved(std::move(source));
    EXPECT_EQ(moved.content.get(), body);
    EXPECT_EQ(moved.msgId, L"w_0123456789abcdef");
    EXPECT_EQ(moved.extendData, R"({"IsRead":1})");
    expectNumbersOfFilledMessage(moved);
    expectEmptied(source);
    expectNumbersOfFilledMessage(source);

    MessageItem assigned(L"other", 0, SessionType::Unknown, 0, 0, MessageType::MSG_TYPE_UNKNOWN);
    assigned = std::move(moved);
    EXPECT_EQ(assigned.content.get(), body);
    expectNumbersOfFilledMessage(assigned);
    expectEmptied(moved);
    expectNumbersOfFilledMessage(moved);
}

TEST(RichTextElement, ConstructorsSetExactlyThePointerTheirTypeNames) {
    const RichTextElement plain;
    EXPECT_EQ(plain.type, RichTextElementType::Text);
    EXPECT_FALSE(plain.text || plain.image || plain.at || plain.face);

    const RichTextElement text(L"hi");
    EXPECT_EQ(text.type, RichTextElementType::Text);
    ASSERT_TRUE(text.text);
    EXPECT_EQ(text.text->text, L"hi");
    EXPECT_TRUE(text.text->extData.empty());
    EXPECT_FALSE(text.image || text.at || text.face);

    const RichTextElement image(L"https://files.example/a.png", 640, 480);
    EXPECT_EQ(image.type, RichTextElementType::Image);
    ASSERT_TRUE(image.image);
    EXPECT_EQ(image.image->url, L"https://files.example/a.png");
    EXPECT_EQ(image.image->width, 640u);
    EXPECT_EQ(image.image->height, 480u);
    EXPECT_FALSE(image.text || image.at || image.face);
}

TEST(RichTextElement, CopySharesItemsAndMoveLeavesPointersNull) {
    RichTextElement source(L"hi");
    const RichTextElement copy(source);
    EXPECT_EQ(copy.text.get(), source.text.get());

    const TextMessage* item = source.text.get();
    const RichTextElement moved(std::move(source));
    EXPECT_EQ(moved.text.get(), item);
    EXPECT_FALSE(source.text || source.image || source.at || source.face);
}

TEST(RichTextItems, MoveLeavesTheSourceStringsEmpty) {
    ImageMessage image{L"url", 1, 2, "ext"};
    const ImageMessage moved(std::move(image));
    EXPECT_EQ(moved.url, L"url");
    EXPECT_TRUE(image.url.empty());
    EXPECT_TRUE(image.extData.empty());

    AtMessage at{5, L"Ann", "ext"};
    const AtMessage movedAt(std::move(at));
    EXPECT_EQ(movedAt.userNick, L"Ann");
    EXPECT_TRUE(at.userNick.empty());
    EXPECT_TRUE(at.extData.empty());
}

TEST(MessageContentKinds, CopiesShareRichTextItemsAndForwardedBodies) {
    MessageRichText rich;
    rich.extData = "ext";
    rich.items.emplace_back(L"hi");
    const MessageRichText richCopy(rich);
    EXPECT_EQ(richCopy.extData, "ext");
    EXPECT_EQ(richCopy.items.front().text.get(), rich.items.front().text.get());

    MessageForwardMsgs forward;
    forward.forwardInfo2 = 9;
    MessageItem inner(L"w_inner", 1, SessionType::User, 2, 1, MessageType::MSG_TYPE_LINK);
    inner.content = std::make_shared<MessageLink>();
    forward.messages.push_back(inner);
    const MessageForwardMsgs forwardCopy(forward);
    EXPECT_EQ(forwardCopy.forwardInfo2, 9u);
    ASSERT_EQ(forwardCopy.messages.size(), 1u);
    EXPECT_EQ(forwardCopy.messages.front().content.get(), inner.content.get());
}
