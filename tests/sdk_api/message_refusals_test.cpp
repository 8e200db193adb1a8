// The message facade's refusals: each logs its first failing condition, once, at error level,
// answers the refusal value and starts nothing.

#include <functional>
#include <gtest/gtest.h>
#include <parlo/service/message.h>
#include <proto/BaseDefine.pb.h>

#include "facade_test_support.h"
#include "send_recorder.h"

namespace facade_test {
namespace {

using parlo::service::Message;
using parlo::types::DeviceType;
using parlo::types::SessionType;
namespace result = parlo::service::result;

// Runs a table of facade calls that must be refused, covering sending, composing, changes to
// stored messages, local reads, history and search. Each row makes its call, tells whether the
// refusal value came back and names the error text expected in the log. The loop clears the log
// before each call and compares all the error lines that follow. After the last row, the shared
// handler and the service's record of sent messages must show that nothing was started.
class MessageRefusalsTest : public im_test::ImServicesTest {};

TEST_F(MessageRefusalsTest, EachRefusalLogsItsConditionAndStartsNothing) {
    // A valid message, so that the rows without a handler get past the message check and fail on
    // the handler.
    const auto message = Message::CreateTextMessage(9, SessionType::User, L"hi");
    ASSERT_TRUE(message);
    // Shared by the rows that pass a real handler, and examined after the loop for any use or
    // leftover reference.
    const auto handler = std::make_shared<im_test::SendRecorder>();
    const std::shared_ptr<im_test::SendRecorder> noHandler;
    const auto unknown = DeviceType::Unknown;
    // `refused` makes the call and tells whether it answered with its refusal value.
    const struct {
        // Rows with two bad arguments pin the order of the checks. "two nulls" expects the message
        // error, so the message is tested before the handler; "empty uri before width 0" does the
        // same for the image uri and width.
        const char* name;
        // The refusal value differs by call: 0 for request ids, counts and times, an empty pointer
        // for messages, false for changes and an empty result for extend data. Each row therefore
        // makes its own comparison. Rows that use the handler capture it by reference; a copy
        // would raise the use count checked at the end.
        std::function<bool()> refused;
        const char* error;
        // The default lets rows without a toolbox line leave this field out.
        const char* helperError = nullptr;  // logged first by the message toolbox
    } cases[] = {
        // sending
        {"two nulls", [&] { return Message::SendMessageW(nullptr, nullptr, 0, unknown) == 0; },
         "message is nullptr!!!"},
        {"no handler", [&] { return Message::SendMessageW(message, noHandler, 0, unknown) == 0; },
         "handler is nullptr!!!"},
        {"custom, no message",
         [&] { return Message::SendCustomMessage(nullptr, handler, L"x", 0, unknown) == 0; },
         "message is nullptr!!!"},
        {"custom, no handler",
         [&] { return Message::SendCustomMessage(message, noHandler, L"", 0, unknown) == 0; },
         "handler is nullptr!!!"},
        {"resend, empty id", [&] { return Message::ResendMessage(L"", handler, 0, unknown) == 0; },
         "msgId is emoty!!"},
        {"resend, empty id and no handler",
         [&] { return Message::ResendMessage(L"", noHandler, 0, unknown) == 0; }, "msgId is emoty!!"},
        {"resend, no handler", [&] { return Message::ResendMessage(L"m1", noHandler, 0, unknown) == 0; },
         "handler is nullptr"},
        {"custom resend, no handler",
         [&] { return Message::ResendCustomMessage(L"m1", noHandler, L"", 0, unknown) == 0; },
         "handler is nullptr"},
        // composing
        {"empty text before session 0", [] { return !Message::CreateTextMessage(0, SessionType::User, L""); },
         "text is empty!!!"},
        {"session 0", [] { return !Message::CreateTextMessage(0, SessionType::User, L"hi"); },
         "sessionId == 0"},
        {"empty uri before width 0",
         [] { return !Message::CreateImageMessage(9, SessionType::User, L"", 0, 5); },
         "imageUri is empty!!!"},
        {"width 0", [] { return !Message::CreateImageMessage(9, SessionType::User, L"a.png", 0, 0); },
         "imageWidth == 0!!!!"},
        {"height 0", [] { return !Message::CreateImageMessage(9, SessionType::User, L"a.png", 10, 0); },
         "imageHeight == 0 !!!"},
        {"custom of no session kind",
         [] { return !Message::CreateCustomMessage(9, SessionType::Unknown, 1, ""); }, "sessionType == 0"},
        {"no content", [] { return !Message::CreateMessage(9, SessionType::User, nullptr); },
         "content == nullptr"},
        {"content of no known kind",
         [] {
             // A bare MessageContent has no message type. The toolbox logs that first and the
             // facade then logs its own refusal, so this row expects two error lines where the
             // others expect one.
             return !Message::CreateMessage(9, SessionType::User,
                                            std::make_shared<parlo::types::MessageContent>());
         },
         "msgType == types::MessageType::MSG_TYPE_UNKNOWN",
         "parlo::types::MessageContent is unknown message!!!"},
        {"append to no rich text", [] { return !Message::AppendTextMessage(nullptr, L"a"); },
         "richText is nullptr!!!"},
        // stored message changes
        {"insert null", [] { return !Message::InsertMessage(nullptr); }, "message == nullptr!!!"},
        {"update, empty id", [] { return !Message::UpdateExtendData(L"", "x"); }, "msgId is empty!!!"},
        {"read, empty id", [] { return Message::GetExtendDataById(L"").empty(); }, "msgId is empty!!!"},
        {"delete session of no kind",
         [] { return Message::DeleteMessageBySession(9, SessionType::Unknown) == 0; },
         "sessionId == 0 || sessionType == 0"},
        {"delete session 0", [] { return Message::DeleteMessageBySession(0, SessionType::User) == 0; },
         "sessionId == 0 || sessionType == 0"},
        {"async update, empty id",
         [] {
             // A real callback is passed, which leaves the empty id as the reason for the refusal.
             return Message::UpdateExtendDataAsync(L"", "x", &record<result::UpdateExtendDataResult>) == 0;
         },
         "msgId is empty!!!"},
        {"async read, empty id",
         [] { return Message::GetExtendDataByIdAsync(L"", &record<result::GetExtendDataResult>) == 0; },
         "msgId is empty!!!"},
        // local reads
        {"message by empty id", [] { return !Message::GetMessageById(L""); }, "msgId is empty!!"},
        {"time by empty id", [] { return Message::GetMessageTimeById(L"") == 0; }, "msgId is empty!!!"},
        {"by time 0", [] { return !Message::GetMessageByTime(9, SessionType::User, 0); },
         "sessionId == 0 || sessionType == 0 || timestamp == 0"},
        {"last of session 0", [] { return !Message::GetLastMessageBySession(0, SessionType::User); },
         "sessionId == 0 || sessionType == 0"},
        {"count of session 0", [] { return Message::GetMessageCountBySession(0, SessionType::User) == 0; },
         "sessionId == 0 || sessionType == 0"},
        {"count of no kind", [] { return Message::GetMessageCountBySession(5, SessionType::Unknown) == 0; },
         "sessionId == 0 || sessionType == 0"},
        // history and search
        {"image page of count 0",
         [] {
             // One condition covers three arguments, so this row and the next two spoil one each
             // and expect the same text: here the count, then the session id, then the session
             // kind.
             return Message::GetMessageImageRecord(9, SessionType::User, 5, 0, true, false, false,
                                                   &record<result::ImageRecordResult>) == 0;
         },
         "sessionId == 0 || sessionType == 0 || count == 0"},
        {"image page of session 0",
         [] {
             return Message::GetMessageImageRecord(0, SessionType::User, 5, 20, true, false, false,
                                                   &record<result::ImageRecordResult>) == 0;
         },
         "sessionId == 0 || sessionType == 0 || count == 0"},
        {"image page of no kind",
         [] {
             return Message::GetMessageImageRecord(9, SessionType::Unknown, 5, 20, true, false, false,
                                                   &record<result::ImageRecordResult>) == 0;
         },
         "sessionId == 0 || sessionType == 0 || count == 0"},
        {"search of session 0",
         [] {
             // The keyword, range and count are ordinary values, leaving session 0 as the cause.
             return Message::SearchMessage(0, SessionType::User, L"hello", 0, 100, 20, true,
                                           &record<result::MessageRecordResult>) == 0;
         },
         "sessionId == 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Also drops whatever was logged while the message above was created, which would
        // otherwise count against the first row.
        log_.clear();
        // Not fatal, so one wrong row still lets the remaining rows run.
        EXPECT_TRUE(c.refused());
        std::vector<std::string> errors;
        // Lines of other severities are ignored, so a refused call may log them freely.
        for (const auto& line : log_.records())
            if (line.severity == parlo::log::error) errors.push_back(line.message);
        std::vector<std::string> expected;
        // The toolbox line goes in first because the comparison below is sensitive to order.
        if (c.helperError) expected.push_back(c.helperError);
        expected.push_back(c.error);
        // Comparing whole lists catches a missing line, a second one and a later condition logged
        // in place of the first. It also matters because a count of 0 or an empty result could be
        // an ordinary answer; the error line is what marks it as a refusal.
        EXPECT_EQ(errors, expected);
    }
    EXPECT_EQ(handler->size(), 0u);
    // The table and its lambdas are still alive here, but they hold references, so the local
    // variable is the single owner unless a refused call kept a copy.
    EXPECT_EQ(handler.use_count(), 1) << "no refused call keeps the handler";
    // Checked once for the whole table: a send started by any row would show up here.
    EXPECT_TRUE(received(proto::CID_SendMsg).empty());
}

}  // namespace
}  // namespace facade_test
