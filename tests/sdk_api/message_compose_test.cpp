// Composing messages: the items the creating functions build, their refusals and the rich-text
// appends. Nothing here touches the service; user 42 is the account manager's user.

#include <functional>
#include <gtest/gtest.h>
#include <parlo/service/message.h>
#include <set>

#include "facade_test_support.h"
#include "parlo_base/account_mgr.h"
#include "parlo_core/utils.h"

namespace facade_test {
namespace {

using parlo::manager::accountMgr;
using parlo::service::Message;
using parlo::types::MessageItem;
using parlo::types::MessageType;
using parlo::types::RichTextElementType;
using parlo::types::SessionType;
using ItemPtr = std::shared_ptr<MessageItem>;

// Uses the IM fixture directly instead of the signed-in one, since composing needs a user id but
// no login over the connection.
class MessageComposeTest : public im_test::ImServicesTest {
protected:
    // Gathers error lines from all functions, not those of one as linesOf does, so a comparison
    // with its result also catches an unexpected error logged elsewhere.
    std::vector<std::string> errors() const {
        std::vector<std::string> lines;
        for (const auto& line : log_.records())
            if (line.severity == parlo::log::error) lines.push_back(line.message);
        return lines;
    }
};

// Gives null when the content is of another kind, which lets a test assert the kind and the
// content together. The item itself must not be null.
std::shared_ptr<parlo::types::MessageRichText> richTextOf(const ItemPtr& item) {
    return std::dynamic_pointer_cast<parlo::types::MessageRichText>(item->content);
}

// Checks the fields that the creating functions have in common, whatever content they build.
TEST_F(MessageComposeTest, CreatedItemsAreOutgoingMessagesOfTheSignedInUser) {
    auto ownRichText = std::make_shared<parlo::types::MessageRichText>();
    ASSERT_TRUE(Message::AppendTextMessage(ownRichText, L"mine"));
    const struct {
        const char* name;
        std::function<ItemPtr()> create;
        SessionType sessionType;
        MessageType type;
    } cases[] = {
        {"text", [] { return Message::CreateTextMessage(9, SessionType::User, L"hello"); }, SessionType::User,
         MessageType::MSG_TYPE_RICH_TEXT},
        {"image", [] { return Message::CreateImageMessage(77, SessionType::Group, L"a.png", 10, 20); },
         SessionType::Group, MessageType::MSG_TYPE_RICH_TEXT},
        {"custom", [] { return Message::CreateCustomMessage(9, SessionType::User, 5, ""); },
         SessionType::User, MessageType::MSG_TYPE_CUSTOM},
        {"given content", [&] { return Message::CreateMessage(9, SessionType::User, ownRichText); },
         SessionType::User, MessageType::MSG_TYPE_RICH_TEXT},
    };
    // Declared outside the loop so that an id is compared with those of the other creators too.
    std::set<std::wstring> ids;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock is read on both sides of the call, so the message time, in microseconds, must
        // lie between the two readings and needs no tolerance.
        const auto before = static_cast<std::uint64_t>(parlo::common::Utils::getNowMicroseconds());
        const ItemPtr item = c.create();
        const auto after = static_cast<std::uint64_t>(parlo::common::Utils::getNowMicroseconds());
        ASSERT_TRUE(item);
        EXPECT_FALSE(item->msgId.empty());
        EXPECT_TRUE(ids.insert(item->msgId).second) << "ids are unique";
        EXPECT_EQ(item->sessionType, c.sessionType);
        EXPECT_EQ(item->senderId, im_test::kUser);
        EXPECT_EQ(item->senderType, 1u);
        EXPECT_EQ(item->messageType, c.type);
        EXPECT_GE(item->msgTime, before);
        EXPECT_LE(item->msgTime, after);
        EXPECT_FALSE(item->isOffline);
        EXPECT_FALSE(item->isSync);
        EXPECT_EQ(item->sendCode, 0u);
        EXPECT_TRUE(item->extendData.empty());
    }
}

TEST_F(MessageComposeTest, EachCreatorBuildsItsContent) {
    const auto text = Message::CreateTextMessage(9, SessionType::User, L"hello");
    // The item is tested first because richTextOf reads its content.
    ASSERT_TRUE(text && richTextOf(text));
    ASSERT_EQ(richTextOf(text)->items.size(), 1u);
    EXPECT_EQ(richTextOf(text)->items.front().type, RichTextElementType::Text);
    EXPECT_EQ(richTextOf(text)->items.front().text->text, L"hello");

    const auto image = Message::CreateImageMessage(9, SessionType::User, L"a.png", 10, 20);
    ASSERT_TRUE(image && richTextOf(image));
    ASSERT_EQ(richTextOf(image)->items.size(), 1u);
    const auto& element = richTextOf(image)->items.front();
    // The element's kind is asserted before its image part is followed below.
    ASSERT_EQ(element.type, RichTextElementType::Image);
    EXPECT_EQ(element.image->url, L"a.png");
    EXPECT_EQ(element.image->width, 10u);
    EXPECT_EQ(element.image->height, 20u);

    // The explicit length keeps the leading zero byte: one zero, four letters and 0xFF make 6.
    // Built from the literal alone, the string would end at that zero and be empty.
    const std::string bytes("\0data\xff", 6);
    const auto custom = Message::CreateCustomMessage(9, SessionType::User, 5, bytes);
    ASSERT_TRUE(custom);
    const auto body = std::dynamic_pointer_cast<parlo::types::MessageCustom>(custom->content);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->customType, 5u);
    EXPECT_EQ(body->data, bytes);

    // The given content is shared, not copied: later changes are the item's too.
    auto richText = std::make_shared<parlo::types::MessageRichText>();
    const auto given = Message::CreateMessage(9, SessionType::User, richText);
    ASSERT_TRUE(given);
    // Compares the pointers, so an equal copy of the content would fail.
    EXPECT_EQ(given->content, richText);
}

// The current user id and the saved last login are both zeroed, and the assertion makes sure that
// the account manager then reports no user. The creators have to fail for want of a sender, as
// their arguments are otherwise usable.
TEST_F(MessageComposeTest, WithNobodyEverLoggedInNothingIsCreated) {
    accountMgr.setUserId(0);
    accountMgr.saveLastLoginUid(0);
    ASSERT_EQ(accountMgr.getUserId(), 0);
    const std::function<ItemPtr()> creators[] = {
        [] { return Message::CreateTextMessage(9, SessionType::User, L"hi"); },
        [] { return Message::CreateImageMessage(9, SessionType::User, L"a.png", 1, 1); },
        [] { return Message::CreateCustomMessage(9, SessionType::User, 1, "x"); },
        [] {
            return Message::CreateMessage(9, SessionType::User,
                                          std::make_shared<parlo::types::MessageRichText>());
        },
    };
    for (const auto& create : creators) {
        // Cleared for each creator, so that it has to log the one expected error itself.
        log_.clear();
        EXPECT_FALSE(create());
        EXPECT_EQ(errors(), std::vector<std::string>{"senderId == 0"});
    }
}

// Message text must stay out of the log. "secret words" has 6 + 1 + 5 = 12 characters, and that
// number is all the info line tells of it.
TEST_F(MessageComposeTest, TheTextIsLoggedAsItsLength) {
    ASSERT_TRUE(Message::CreateTextMessage(9, SessionType::User, L"secret words"));
    const auto lines = linesOf(log_, "parlo::service::Message::CreateTextMessage", parlo::log::info);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], " sessionId=9, sessionType=1, text=12,");
    // Searches the whole log, so a line of another function that carried the text would fail as
    // well.
    EXPECT_FALSE(log_.contains("secret"));
}

// The cases share one rich text and run in order, so the element count grows through the list: 1,
// 1, 2, 2, 3, 4, 4. An empty text, an image of width 0 and a missing rich text are refused, while
// a face id of -1 is accepted.
TEST_F(MessageComposeTest, AppendsAddAtTheEndOrChangeNothing) {
    auto richText = std::make_shared<parlo::types::MessageRichText>();
    const struct {
        const char* name;
        std::function<bool()> append;
        bool added;
    } cases[] = {
        {"text", [&] { return Message::AppendTextMessage(richText, L"a"); }, true},
        {"empty text", [&] { return Message::AppendTextMessage(richText, L""); }, false},
        {"image", [&] { return Message::AppendImageMessage(richText, L"b.png", 3, 4); }, true},
        {"image of width 0", [&] { return Message::AppendImageMessage(richText, L"b.png", 0, 4); }, false},
        {"face -1", [&] { return Message::AppendFaceMessage(richText, -1, L"smile"); }, true},
        {"mention", [&] { return Message::AppendAtMessage(richText, 7, L"seven"); }, true},
        {"no rich text", [] { return Message::AppendTextMessage(nullptr, L"a"); }, false},
    };
    std::size_t expected = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.append(), c.added);
        expected += c.added ? 1 : 0;
        // Checked after refusals too, where the count has to stay as it was.
        EXPECT_EQ(richText->items.size(), expected);
    }
    std::vector<RichTextElementType> kinds;
    for (const auto& element : richText->items) kinds.push_back(element.type);
    // Four elements in the order of the accepted calls show that appends go to the end and that
    // refused ones leave no placeholder.
    EXPECT_EQ(kinds, (std::vector<RichTextElementType>{RichTextElementType::Text, RichTextElementType::Image,
                                                       RichTextElementType::Face, RichTextElementType::At}));
    // The mention was the last accepted append, so it is the element at the back.
    EXPECT_EQ(richText->items.back().at->userId, 7u);
    EXPECT_TRUE(richText->items.back().at->extData.empty());
}

}  // namespace
}  // namespace facade_test
