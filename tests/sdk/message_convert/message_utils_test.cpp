#include "parlo_message_convert/message_utils.h"

#include <gtest/gtest.h>

#include "body_samples.h"
#include "parlo/sdk.h"
#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_core/base62.h"
#include "parlo_core/utils.h"
#include "signed_in_user.h"
#include "temp_folder.h"

using namespace message_convert_test;
using parlo::common::MessageUtils;
using parlo::manager::accountMgr;

namespace {

// The last signed-in user lives in the user-0 configuration file under the SDK's data root, and
// that file's key in the per-user store: both in folders of the test's own.
struct ConfigSandbox {
    ConfigSandbox() {
        SDKSettings settings;
        settings.server_host = L"127.0.0.1";
        settings.server_port = 9000;
        settings.sid = L"12";
        settings.user_data_path = widen(data.path().string());
        parlo::manager::configMgr.init(settings);
    }
    TempFolder userStore{"XDG_CONFIG_HOME"};
    TempFolder data;
};

void useSandbox() {
    static ConfigSandbox sandbox;
}

}  // namespace

TEST(RichTextAppend, RefusesEmptyPiecesAndAppendsTheRestInOrder) {
    parlo::log::CapturingAppender capture;
    auto rich = std::make_shared<MessageRichText>();
    EXPECT_FALSE(MessageUtils::AppendText(nullptr, L"a", ""));
    EXPECT_FALSE(MessageUtils::AppendText(rich, L"", ""));
    EXPECT_FALSE(MessageUtils::AppendImage(rich, L"", 1, 1, ""));
    EXPECT_FALSE(MessageUtils::AppendImage(rich, L"u", 0, 480, ""));
    EXPECT_FALSE(MessageUtils::AppendImage(rich, L"u", 640, 0, ""));
    EXPECT_FALSE(MessageUtils::AppendFace(nullptr, 1, L"", ""));
    EXPECT_FALSE(MessageUtils::AppendAt(nullptr, 1, L"", ""));
    EXPECT_TRUE(rich->items.empty());
    EXPECT_EQ(countLines(capture, "richText is nullptr!!!"), 3);
    EXPECT_EQ(countLines(capture, "text is empty!!!"), 1);
    EXPECT_EQ(countLines(capture, "URI is empty!!!"), 1);
    EXPECT_EQ(countLines(capture, " width=0, height=480,"), 1);
    EXPECT_EQ(countLines(capture, " width=640, height=0,"), 1);
    for (const auto& record : capture.records())
        EXPECT_EQ(record.function.rfind("parlo::common::MessageUtils::Append", 0), 0u) << record.function;

    EXPECT_TRUE(MessageUtils::AppendText(rich, L"a", "x1"));
    EXPECT_TRUE(MessageUtils::AppendText(rich, L"b", ""));
    EXPECT_TRUE(MessageUtils::AppendImage(rich, L"u", 640, 480, "x2"));
    EXPECT_TRUE(MessageUtils::AppendFace(rich, 0, L"", ""));
    EXPECT_TRUE(MessageUtils::AppendAt(rich, 0, L"", "x3"));
    auto expected = std::make_shared<MessageRichText>();
    expected->items.emplace_back(L"a");
    expected->items.back().text->extData = "x1";
    expected->items.emplace_back(L"b");
    expected->items.emplace_back(L"u", 640, 480);
    expected->items.back().image->extData = "x2";
    expected->items.emplace_back().type = RichTextElementType::Face;
    expected->items.back().face = std::make_shared<FaceMessage>();
    expected->items.emplace_back().type = RichTextElementType::At;
    expected->items.back().at = std::make_shared<AtMessage>(AtMessage{0, L"", "x3"});
    EXPECT_EQ(describe(rich), describe(expected));
    for (const RichTextElement& element : rich->items)
        EXPECT_EQ(!!element.text + !!element.image + !!element.face + !!element.at, 1);
}

TEST(CreateMessage, RefusesInTheGivenOrder) {
    useSandbox();
    accountMgr.saveLastLoginUid(0);
    const struct {
        uint32_t sessionId;
        SessionType sessionType;
        MessageType messageType;
        const char* refusal;
    } cases[] = {
        {0, SessionType::Unknown, MessageType::MSG_TYPE_UNKNOWN, "sessionId == 0"},
        {5, SessionType::Unknown, MessageType::MSG_TYPE_UNKNOWN, "sessionType == 0"},
        {5, SessionType::User, MessageType::MSG_TYPE_UNKNOWN,
         "messageType == types::MessageType::MSG_TYPE_UNKNOWN"},
        {5, SessionType::User, MessageType::MSG_TYPE_RICH_TEXT, "senderId == 0"},
    };
    for (const auto& c : cases) {
        parlo::log::CapturingAppender capture;
        EXPECT_FALSE(MessageUtils::CreateMessageWithSend(c.sessionId, c.sessionType, c.messageType,
                                                         std::make_shared<MessageRichText>()));
        int refusals = 0;
        for (const auto& record : capture.records())
            if (record.function == "parlo::common::MessageUtils::CreateMessageWithSend") {
                ++refusals;
                EXPECT_EQ(record.message, c.refusal);
            }
        EXPECT_EQ(refusals, 1) << c.refusal;
    }
}

TEST(CreateMessage, SendsAsTheSignedInOrElseTheLastSignedInUser) {
    useSandbox();
    ASSERT_TRUE(accountMgr.saveLastLoginUid(4321));
    const auto content = std::make_shared<MessageCustom>();
    const int64_t before = parlo::common::Utils::getNowMicroseconds();

    const auto offline =
        MessageUtils::CreateMessageWithSend(9, SessionType::Group, MessageType::MSG_TYPE_CUSTOM, content);
    ASSERT_TRUE(offline);
    EXPECT_EQ(offline->senderId, 4321u);
    {
        SignedInUser signedIn(55);
        const auto online =
            MessageUtils::CreateMessageWithSend(9, SessionType::Group, MessageType::MSG_TYPE_CUSTOM, content);
        ASSERT_TRUE(online);
        EXPECT_EQ(online->senderId, 55u);
        EXPECT_NE(online->msgId, offline->msgId);
    }
    accountMgr.saveLastLoginUid(0);

    const std::string id = parlo::common::Utils::toUTF8(offline->msgId);
    ASSERT_EQ(id.size(), 18u);
    EXPECT_EQ(id.substr(0, 2), "w_");
    EXPECT_EQ(id.find_first_not_of(parlo::common::base62Alphabet, 2), std::string::npos) << id;
    EXPECT_EQ(offline->sessionId, 9u);
    EXPECT_EQ(offline->sessionType, SessionType::Group);
    EXPECT_EQ(offline->senderType, 1u);
    EXPECT_EQ(offline->messageType, MessageType::MSG_TYPE_CUSTOM);
    EXPECT_EQ(offline->content, content);
    EXPECT_GE(static_cast<int64_t>(offline->msgTime), before);
    EXPECT_FALSE(offline->isOffline || offline->isSync);
    EXPECT_EQ(offline->sendCode, 0u);
    EXPECT_TRUE(offline->extendData.empty());
}

TEST(CopyContent, RichTextOwnsItsPiecesAndForwardsShareTheirBodies) {
    const auto rich = sampleRichText();
    const auto richCopy = std::dynamic_pointer_cast<MessageRichText>(MessageUtils::CopyMessageContent(rich));
    ASSERT_TRUE(richCopy);
    EXPECT_EQ(describe(richCopy), describe(rich));
    richCopy->items.front().text->text = L"changed";
    EXPECT_EQ(rich->items.front().text->text, L"你好, world");
    for (auto source = rich->items.begin(), copy = richCopy->items.begin(); source != rich->items.end();
         ++source, ++copy) {
        EXPECT_TRUE(!source->image || source->image != copy->image);
        EXPECT_TRUE(!source->face || source->face != copy->face);
        EXPECT_TRUE(!source->at || source->at != copy->at);
        EXPECT_FALSE(copy->text && copy->text == source->text);
    }

    const auto forward = sampleForward();
    const auto forwardCopy =
        std::dynamic_pointer_cast<MessageForwardMsgs>(MessageUtils::CopyMessageContent(forward));
    ASSERT_TRUE(forwardCopy);
    EXPECT_NE(forwardCopy, forward);
    EXPECT_EQ(describe(forwardCopy), describe(forward));
    EXPECT_EQ(forwardCopy->messages.front().content, forward->messages.front().content);

    for (const std::shared_ptr<MessageContent>& body : std::initializer_list<std::shared_ptr<MessageContent>>{
             sampleAudio(), sampleVideo(), sampleLocation(), sampleOfflineFile(), sampleLink(),
             sampleRecall(), sampleCustom(), std::make_shared<MessageBiz>()}) {
        const auto copy = MessageUtils::CopyMessageContent(body);
        ASSERT_TRUE(copy);
        EXPECT_NE(copy, body);
        EXPECT_EQ(typeid(*copy), typeid(*body));
        EXPECT_EQ(describe(copy), describe(body));
    }
}

TEST(CopyContent, RefusesAnEmptyOrUnknownBody) {
    parlo::log::CapturingAppender capture;
    EXPECT_FALSE(MessageUtils::CopyMessageContent(nullptr));
    EXPECT_FALSE(MessageUtils::CopyMessageContent(MessageUtils::MessageParseFromProtobufBuffer("", 2001)));
    EXPECT_EQ(countLines(capture, "content == nullptr..."), 1);
    EXPECT_EQ(countLines(capture, "CopyMessageContent failed. content is unidentified type!!!"), 1);
    EXPECT_EQ(MessageUtils::GetMessageType(std::make_shared<MessageContent>()),
              MessageType::MSG_TYPE_UNKNOWN);
}
