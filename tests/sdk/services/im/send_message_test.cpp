// Sending and resending chat messages: the request on the wire, the stored row and sync range,
// and what the send handler hears.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <parlo/types/message.h>
#include <peers/loopback/im_replies.h>
#include <peers/loopback/reply_hold.h>
#include <proto/BaseDefine.pb.h>
#include <sqlite3.h>

#include "hang_guard.h"
#include "im_services_fixture.h"
#include "message_database_fixture.h"
#include "parlo_base/account_mgr.h"
#include "parlo_core/utils.h"
#include "parlo_database/connection.h"
#include "parlo_message_convert/message_utils.h"
#include "parlo_services/im/resend_message_service.h"
#include "parlo_services/im/send_message_service.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/t_message.h"
#include "send_recorder.h"

namespace im_test {
namespace {

using parlo::common::MessageUtils;
using parlo::manager::accountMgr;
using parlo::manager::serviceCenterMgr;
using parlo::service::im::ResendMessageService;
using parlo::service::im::SendMessageService;
using parlo::types::DeviceType;
using parlo::types::MessageType;
using parlo::types::SessionType;
using SendKind = SendEvent::Kind;

// In microseconds, like the getNowMicroseconds values that stored times are compared with, and
// well in the past, so a row stamped with the local time cannot be mistaken for one stamped with
// this.
constexpr std::uint64_t kSendServerTime = 1'700'000'000'000'000;

// Each test sends through the service centre with the one shared handler_, waits for the end of
// the request it got, and only then looks at the request the service received, the stored row and
// the sync ranges. Waiting first matters because the send finishes after the call has returned.
class SendMessageTest : public ImServicesTest {
protected:
    // The clock callback reads serverTime_ whenever it is called, so a test sets the time of its
    // next message by assigning the field before it sends.
    void SetUp() override {
        ImServicesTest::SetUp();
        service_->set_server_clock([this] { return serverTime_.load(); });
    }

    // The message has its id from here on, before any send, which lets a test note the id first
    // and look up the request and row with it later. Mentions follow the text in the order given,
    // repeats included.
    std::shared_ptr<parlo::types::MessageItem> richTextTo(std::uint32_t sessionId, SessionType type,
                                                          const std::vector<std::uint32_t>& mentions = {}) {
        auto body = std::make_shared<parlo::types::MessageRichText>();
        MessageUtils::AppendText(body, L"hello there", "");
        for (const auto user : mentions) MessageUtils::AppendAt(body, user, L"someone", "");
        return MessageUtils::CreateMessageWithSend(sessionId, type, MessageType::MSG_TYPE_RICH_TEXT, body);
    }

    // Returns the request id under which handler_ hears the events, or 0 when the send is refused
    // at once and the handler hears nothing.
    std::uint32_t send(const std::shared_ptr<parlo::types::MessageItem>& message, std::uint32_t flag = 0,
                       DeviceType device = DeviceType::Unknown, bool push = true,
                       const std::string& text = {}) {
        return serviceCenterMgr.doServiceNoCB<SendMessageService>(message, handler_, flag, device, push,
                                                                  text);
    }

    // Takes only the id of a stored message; the flag, device, push choice and push text are those
    // of this call, not of the first send.
    std::uint32_t resend(const std::string& msgId, std::uint32_t flag = 0,
                         DeviceType device = DeviceType::Unknown, bool push = true,
                         const std::string& text = {}) {
        return serviceCenterMgr.doServiceNoCB<ResendMessageService>(msgId, handler_, flag, device, push,
                                                                    text);
    }

    // The request the service received for `msgId`, with its route flag.
    std::optional<std::pair<proto::SendMsgRequest, std::uint32_t>> sentRequest(
        const std::string& msgId) const {
        // Records that do not parse are passed over and the first match wins. A message sent twice
        // under one id therefore gives its first request here; tests of a resend read sentMessages
        // instead.
        for (const auto& record : received(proto::CID_SendMsg)) {
            proto::SendMsgRequest message;
            if (record.read(message) && message.payload().msg_id() == msgId)
                return std::make_pair(message, record.route_flag);
        }
        return std::nullopt;
    }

    // A request that ended leaves the request centre.
    static bool withdrawn(std::uint32_t reqid) {
        // Polls, so that a test does not depend on the request being gone at the very moment the
        // handler hears its end.
        return eventually([reqid] { return !serviceCenterMgr.exists(reqid); });
    }

    // Atomic, so that the clock callback may read it on another thread while the test assigns a
    // new time.
    std::atomic<std::uint64_t> serverTime_{kSendServerTime};
    std::shared_ptr<SendRecorder> handler_ = std::make_shared<SendRecorder>();
};

// Whether the session with the peer has the synced range [time, time].
bool hasPointRange(std::uint64_t time) {
    // A range reads "start,end,flag", where flag 0 marks a complete range and 1 an unknown one.
    // For time 5 this looks for exactly "5,5,0"; a range "1,5,0" that merely ends there does not
    // count.
    const auto ranges = syncRanges();
    const std::string point = std::to_string(time) + "," + std::to_string(time) + ",0";
    return std::find(ranges.begin(), ranges.end(), point) != ranges.end();
}

// Whether a synced range of the session with the peer ends at `time`.
bool rangeEndsAt(std::uint64_t time) {
    // The comma on each side makes the whole middle field match: time 5 looks for ",5,", which is
    // in "1,5,0" but not in "1,15,0" or "5,9,0". The start and the flag are not looked at.
    const std::string end = "," + std::to_string(time) + ",";
    for (const auto& range : syncRanges())
        if (range.find(end) != std::string::npos) return true;
    return false;
}

// The message holds its id as a wide string, while the request and the table are searched by its
// UTF-8 form.
std::string sentIdOf(const std::shared_ptr<parlo::types::MessageItem>& message) {
    return parlo::common::Utils::toUTF8(message->msgId);
}

TEST_F(SendMessageTest, AOneToOneRichTextIsSentStoredAndReported) {
    login();
    const auto message = richTextTo(kPeer, SessionType::User);
    const std::string id = sentIdOf(message);
    const std::uint32_t reqid = send(message);
    ASSERT_NE(reqid, 0u);
    const auto end = handler_->waitEnd(reqid);
    ASSERT_TRUE(end);

    const auto sent = sentRequest(id);
    ASSERT_TRUE(sent);
    const auto& payload = sent->first.payload();
    ASSERT_EQ(payload.to_size(), 1);
    EXPECT_EQ(payload.to(0).id(), kPeer);
    EXPECT_EQ(static_cast<int>(payload.to(0).device_type()), 0);
    EXPECT_EQ(payload.to(0).session_type(), 1u);
    EXPECT_FALSE(payload.has_from());
    EXPECT_EQ(payload.msg_type(), proto::MSG_TYPE_RICH_TEXT);
    // The content is serialised again here to compare it byte for byte with what was sent; the
    // same bytes, as hex, are expected in the stored row below.
    std::string body;
    ASSERT_TRUE(MessageUtils::MessageSerializeToProtobufBuffer(body, message->content));
    EXPECT_EQ(payload.content(), body);
    EXPECT_TRUE(payload.push_text().empty());
    // This bit comes from push being true; the cases of the next test show it gone when push is
    // false.
    EXPECT_EQ(payload.flags(), 0x10u);
    EXPECT_EQ(payload.at_user_ids_size(), 0);
    EXPECT_EQ(sent->second, 0u);

    // In the column order of storedRow: session 9 of type 1, sender 42 of type 1 on device 1,
    // message type 1, the content, the time, then read 1, offline 0, sync 0, send code 200, empty
    // extend data, custom type 0 and write type 0. A column added to that query must be added here
    // too.
    EXPECT_EQ(storedRow(id), id + "|9|1|42|1|1|1|" + parlo::common::Utils::toHex(body.data(), body.size()) +
                                 "|" + std::to_string(kSendServerTime) + "|1|0|0|200||0|0");
    EXPECT_TRUE(hasPointRange(kSendServerTime));
    // Exactly two events, in this order: the handler is told the request id and message id first,
    // and the end comes once, with the service's time rather than the local one.
    const auto events = handler_->eventsOf(reqid);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, SendKind::attach);
    EXPECT_EQ(events[0].msgId, message->msgId);
    EXPECT_EQ(events[1].kind, SendKind::success);
    EXPECT_EQ(events[1].msgId, message->msgId);
    EXPECT_EQ(events[1].time, kSendServerTime);
}

TEST_F(SendMessageTest, OptionsShapeTheRequestAndTheStoring) {
    login();
    // The flag passed to send is not the one on the wire. 0x1 and 0x2 choose the route, and 0x1
    // wins when both are set (0x3 gives route 1). 0x4 adds 0x08 to the payload flags and 0x8 adds
    // 0x04, while push adds 0x10: flag 0x4 with push gives 0x18, flag 0xC without push gives 0x0C.
    // Flag 0x10 changes nothing on the wire but keeps the message out of the store.
    const struct {
        std::uint32_t flag;
        DeviceType device;
        bool push;
        std::string pushText;
        std::uint32_t route;
        std::uint32_t payloadFlags;
        int deviceSent;
        bool stored;
    } cases[] = {
        {0x1, DeviceType::Unknown, true, "", 1, 0x10, 0, true},
        {0x3, DeviceType::Unknown, true, "", 1, 0x10, 0, true},
        {0x2, DeviceType::Unknown, true, "", 2, 0x10, 0, true},
        {0x4, DeviceType::Unknown, true, "", 0, 0x18, 0, true},
        {0x8, DeviceType::Unknown, true, "", 0, 0x14, 0, true},
        {0xC, DeviceType::Unknown, false, "", 0, 0x0C, 0, true},
        {0x10, DeviceType::Unknown, true, "", 0, 0x10, 0, false},
        {0x0, DeviceType::Windows, true, "a new message", 0, 0x10, 1, true},
        {0x0, DeviceType::Android, false, "", 0, 0x0, 4, true},
    };
    std::uint64_t time = kSendServerTime;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flag);
        time += 1000;  // apart, so that no two ranges merge
        serverTime_ = time;
        // A new message each round gives each case its own id, so sentRequest cannot find the
        // request of an earlier case.
        const auto message = richTextTo(kPeer, SessionType::User);
        const std::string id = sentIdOf(message);
        const std::uint32_t reqid = send(message, c.flag, c.device, c.push, c.pushText);
        const auto end = handler_->waitEnd(reqid);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->kind, SendKind::success);
        EXPECT_EQ(end->time, time);
        const auto sent = sentRequest(id);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->second, c.route);
        EXPECT_EQ(sent->first.payload().flags(), c.payloadFlags);
        EXPECT_EQ(sent->first.payload().push_text(), c.pushText);
        EXPECT_EQ(static_cast<int>(sent->first.payload().to(0).device_type()), c.deviceSent);
        // A send that is not stored must leave no range either, though it still succeeds and
        // reports its time above: a range ending there would claim a message the table does not
        // hold.
        EXPECT_EQ(!storedRow(id).empty(), c.stored);
        // Only the end is checked, because a later send may move the end of a complete range on
        // instead of opening a point of its own.
        EXPECT_EQ(rangeEndsAt(time), c.stored);
    }
}

TEST_F(SendMessageTest, OutcomesReachTheRowAndTheHandler) {
    login();
    const struct {
        const char* name;
        std::optional<std::uint32_t> reply;  // none: the own status is offline
        std::uint64_t serverTime;
        SendKind kind;
        int code;  // the stored row's
        std::wstring text;
    } cases[] = {
        {"refused by the server", 500, kSendServerTime, SendKind::error, 500, L"not today"},
        // The store keeps no row without a time: a success told is a row stored at the local time.
        {"accepted without a time", 200, 0, SendKind::success, 200, L""},
        {"offline", std::nullopt, kSendServerTime, SendKind::error, 60010, L""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serverTime_ = c.serverTime;
        // The offline case has to stay last: the loop never sets the status back, so a case after
        // it would be offline too.
        if (c.reply)
            replyWith(proto::CID_SendMsg, loopback::base_response_message(*c.reply, "not today"));
        else
            accountMgr.setStatus(0);
        const auto message = richTextTo(kPeer, SessionType::User);
        const std::string id = sentIdOf(message);
        // Taken before the send, so that the stored time can be held between two readings of the
        // local clock. For the refused case this also shows that the service's time, which lies
        // far earlier, did not go into the row.
        const auto before = parlo::common::Utils::getNowMicroseconds();
        const std::uint32_t reqid = send(message);
        const auto end = handler_->waitEnd(reqid);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->kind, c.kind);
        EXPECT_EQ(end->msgId, message->msgId);
        if (c.kind == SendKind::error) {
            EXPECT_EQ(end->code, c.code);
            // Only the server's own words are compared exactly; for the offline case it is enough
            // that some text is given.
            if (!c.text.empty()) {
                EXPECT_EQ(end->text, c.text);
            }
            EXPECT_FALSE(end->text.empty());
        }
        // A failed send keeps its row too, with the failure as its send code; a resend by id
        // relies on that row.
        const auto stored = parlo::database::message::TMessage::getInstance()->queryMessage(id);
        ASSERT_TRUE(stored);
        EXPECT_EQ(static_cast<int>(stored->sendCode), c.code);
        EXPECT_GE(stored->msgTime, static_cast<std::uint64_t>(before));
        EXPECT_LE(stored->msgTime, static_cast<std::uint64_t>(parlo::common::Utils::getNowMicroseconds()));
        if (c.kind == SendKind::success) {
            EXPECT_EQ(end->time, stored->msgTime);
        }
        // Holds for the failures as well: a message stored at the local time is covered by a range
        // just like an accepted one.
        EXPECT_TRUE(rangeEndsAt(stored->msgTime));
    }
}

// A sign-out closes the store: a send on its way then ends cancelled, and a send or resend made
// afterwards ends not signed in, each told why rather than the store's failure (60200) of a row
// it could not write or an id it could not find.
TEST_F(SendMessageTest, SendsAtAndAfterASignOutEndWithTheCodeThatSaysWhy) {
    login();
    service_->set_reply_delay(proto::CID_SendMsg, loopback::kHeldReplies);
    const std::uint32_t onItsWay = send(richTextTo(kPeer, SessionType::User));
    // The sign-out may start only when the request has reached the service. Started earlier, it
    // could catch the send before it left, and the case would no longer be about a send on its
    // way.
    ASSERT_TRUE(waitReceived(proto::CID_SendMsg, 1));
    ASSERT_TRUE(deliveries_.waitFor(startLogout()));
    const std::uint32_t afterwards = send(richTextTo(kPeer, SessionType::User));
    // No message has this id, so while signed in the resend would end with 60200; the missing
    // sign-in has to be noticed before the id is looked up.
    const std::uint32_t resentAfterwards = resend("an-earlier-message");
    const struct {
        const char* name;
        std::uint32_t reqid;
        int code;
    } cases[] = {{"on its way at the sign-out", onItsWay, 60002},
                 {"made after it", afterwards, 60010},
                 {"a resend made after it", resentAfterwards, 60010}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto end = handler_->waitEnd(c.reqid);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->kind, SendKind::error);
        EXPECT_EQ(end->code, c.code);
        EXPECT_FALSE(end->text.empty());
    }
    // The hold is lifted only after the ends are checked, so none of them can come from a reply.
    service_->set_reply_delay(proto::CID_SendMsg, {});
    EXPECT_FALSE(log_.contains("sendMsg row not committed"));
}

TEST_F(SendMessageTest, TypesThatAreNotSentAndMissingArgumentsAreRefusedAtOnce) {
    login();
    for (const int type : {0, 201, 2000, 9999}) {
        SCOPED_TRACE(type);
        auto message = richTextTo(kPeer, SessionType::User);
        // The rest of the message is valid, so the type alone is what gets it refused.
        message->messageType = static_cast<MessageType>(type);
        EXPECT_EQ(send(message), 0u);
    }
    EXPECT_EQ(send(nullptr), 0u);
    // Calls the service centre directly, because the send and resend helpers always pass handler_.
    EXPECT_EQ(
        serviceCenterMgr.doServiceNoCB<SendMessageService>(
            richTextTo(kPeer, SessionType::User), std::shared_ptr<parlo::handler::ISendMessageHandler>(), 0u,
            DeviceType::Unknown, true, std::string()),
        0u);
    // With a handler, an id that is not stored still gets a request id and ends with an error;
    // without one there is nobody to tell, so the call itself returns 0.
    EXPECT_EQ(serviceCenterMgr.doServiceNoCB<ResendMessageService>(
                  std::string("any"), std::shared_ptr<parlo::handler::ISendMessageHandler>(), 0u,
                  DeviceType::Unknown, true, std::string()),
              0u);
    // Not even an attach is heard: a refusal at once shows only in the returned 0.
    EXPECT_EQ(handler_->size(), 0u);
    EXPECT_TRUE(received(proto::CID_SendMsg).empty());
}

TEST_F(SendMessageTest, AGroupRichTextCarriesItsMentionsInOrder) {
    login();
    // The repeated 5 must survive in the group message, so the ids are neither sorted nor made
    // unique. The same mentions in a one-to-one message are left out of the request's id list.
    const struct {
        SessionType type;
        std::vector<std::uint32_t> expected;
    } cases[] = {{SessionType::Group, {5, 7, 5}}, {SessionType::User, {}}};
    for (const auto& c : cases) {
        const auto message = richTextTo(77, c.type, {5, 7, 5});
        ASSERT_TRUE(handler_->waitEnd(send(message)));
        const auto sent = sentRequest(sentIdOf(message));
        ASSERT_TRUE(sent);
        const auto& ids = sent->first.payload().at_user_ids();
        EXPECT_EQ(std::vector<std::uint32_t>(ids.begin(), ids.end()), c.expected);
    }
}

TEST_F(SendMessageTest, AContentOfTheWrongKindEndsTheSendAndLetsItBeMadeAgain) {
    login();
    auto message = richTextTo(kPeer, SessionType::User);
    // The body stays rich text while the type now promises audio. The type itself may be sent, so
    // the call gives a request id and the mismatch ends the send later, through the handler.
    message->messageType = MessageType::MSG_TYPE_AUDIO_OFFLINE;
    std::uint32_t previous = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const std::uint32_t reqid = send(message);
        ASSERT_NE(reqid, 0u);
        // A new id shows that the second attempt is a request of its own and did not join the one
        // that failed.
        EXPECT_NE(reqid, previous);
        previous = reqid;
        const auto end = handler_->waitEnd(reqid);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->kind, SendKind::error);
        EXPECT_EQ(end->code, 60002);
        EXPECT_EQ(end->text, L"文件上传异常, 消息发送已取消!");
        EXPECT_EQ(handler_->eventsOf(reqid).front().kind, SendKind::attach);
        // Also keeps the rounds apart: the next attempt sends the same message, and a request
        // still in the centre could be joined instead of a new one being made.
        EXPECT_TRUE(withdrawn(reqid));
    }
    EXPECT_TRUE(received(proto::CID_SendMsg).empty());
    // Unlike a send the server refuses, this one leaves no row, so it is made again from the
    // message itself and not by a resend.
    EXPECT_TRUE(storedRow(sentIdOf(message)).empty());
}

TEST_F(SendMessageTest, ResendEndsEarlyForWhatMayNotGoAgain) {
    login();
    auto& table = *parlo::database::message::TMessage::getInstance();
    // The rows are written straight into the table, with no send before them. The recall and the
    // notice get failure codes, so that only their types, 201 and 2000, can stop the resend; the
    // first row is stopped by its state.
    auto accepted = message_database_test::row("accepted", 1, message_database_test::richText({L"hi"}));
    auto recall = message_database_test::row("a-recall", 201, "", 2000);
    recall.sendCode = 500;
    auto notice = message_database_test::row("a-notice", 2000, "{}", 3000);
    notice.sendCode = 60100;
    ASSERT_TRUE(table.replace(accepted) && table.replace(recall) && table.replace(notice));
    const struct {
        std::string id;
        int code;
        std::wstring text;
        // The id the handler hears. It is empty for a message that was never stored, as there is
        // no row to take it from.
        std::wstring reported;
    } cases[] = {
        {"never-stored", 60200, L"重发的消息ID不存在", L""},
        {"accepted", 60002, L"此消息状态不允许重发", L"accepted"},
        {"a-recall", 60002, L"此消息状态不允许重发", L"a-recall"},
        {"a-notice", 60002, L"此消息状态不允许重发", L"a-notice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const std::uint32_t reqid = resend(c.id);
        ASSERT_NE(reqid, 0u);
        const auto end = handler_->waitEnd(reqid);
        ASSERT_TRUE(end);
        EXPECT_EQ(end->kind, SendKind::error);
        EXPECT_EQ(end->code, c.code);
        EXPECT_EQ(end->text, c.text);
        EXPECT_EQ(end->msgId, c.reported);
        EXPECT_TRUE(withdrawn(reqid));
    }
    EXPECT_TRUE(received(proto::CID_SendMsg).empty());
    EXPECT_EQ(storedRow("accepted").find("|200|"), storedRow("accepted").rfind("|200|"));
}

TEST_F(SendMessageTest, AFailedMessageGoesAgainUnderItsIdAndIsStoredAsAccepted) {
    login();
    // The first request is answered with 500 and the second with 200, so the resend starts from a
    // row that a real failed send left.
    service_->on_request(proto::CID_SendMsg,
                         loopback::replies_in_turn({loopback::base_response_message(500, "busy"),
                                                    loopback::base_response_message(200)}));
    const auto message = richTextTo(70, SessionType::Group, {5, 7});
    const std::string id = sentIdOf(message);
    const auto failed = handler_->waitEnd(send(message));
    ASSERT_TRUE(failed);
    ASSERT_EQ(failed->code, 500);

    // Moved on by 5, so the time checked at the end can only come from the second reply.
    serverTime_ = kSendServerTime + 5;
    const std::uint32_t reqid = resend(id, 0x2, DeviceType::IOS, true, "again");
    const auto end = handler_->waitEnd(reqid);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->kind, SendKind::success);
    EXPECT_EQ(end->msgId, message->msgId);
    EXPECT_EQ(end->time, kSendServerTime + 5);
    // Both requests carry the same message id, so they are told apart by arrival order: sent[1] is
    // the resend.
    const auto sent = sentMessages(received(proto::CID_SendMsg));
    ASSERT_EQ(sent.size(), 2u);
    const auto& payload = sent[1].payload();
    EXPECT_EQ(payload.msg_id(), id);
    EXPECT_EQ(static_cast<int>(payload.to(0).device_type()), 2);
    EXPECT_EQ(payload.push_text(), "again");
    // The 0x2 passed to resend is a route choice and does not show in the payload flags; 0x10 is
    // there because push is true.
    EXPECT_EQ(payload.flags(), 0x10u);
    // The resend call names no mentions: they have to come back, in order, from what was stored
    // with the failed message.
    EXPECT_EQ(std::vector<std::uint32_t>(payload.at_user_ids().begin(), payload.at_user_ids().end()),
              (std::vector<std::uint32_t>{5, 7}));
    EXPECT_EQ(payload.content(), sent[0].payload().content());
    const auto stored = parlo::database::message::TMessage::getInstance()->queryMessage(id);
    ASSERT_TRUE(stored);
    // The row is looked up by the same id as before: its code has gone from 500 to 200 and its
    // time is now that of the second reply.
    EXPECT_EQ(stored->sendCode, 200u);
    EXPECT_EQ(stored->msgTime, kSendServerTime + 5);
}

// The next commit of the message database fails (rolls back), as on a full disk; later ones
// commit.
std::atomic<int> commitsToFail{0};
// SQLite turns a commit into a rollback when the hook returns non-zero. Each failing commit takes
// one off the count; when the exchange fails, armed is reloaded and tested again, so the count
// cannot drop below 0. With the count at 1, the first commit makes it 0 and returns 1, and the
// next one returns 0.
int failSendArmedCommit(void*) {
    int armed = commitsToFail.load();
    while (armed > 0 && !commitsToFail.compare_exchange_weak(armed, armed - 1)) {
    }
    return armed > 0 ? 1 : 0;
}

TEST_F(SendMessageTest, AnAcceptedSendWhoseRowIsNotCommittedIsReportedFailedAndGoesAgain) {
    login();
    sqlite3* const store = parlo::database::message::DBMessage::getInstance()->getConnection()->handle();
    // Armed after the login, so that no commit of the sign-in uses up the one failure.
    commitsToFail = 1;
    sqlite3_commit_hook(store, failSendArmedCommit, nullptr);
    const auto message = richTextTo(kPeer, SessionType::User);
    const std::string id = sentIdOf(message);
    const auto failed = handler_->waitEnd(send(message));
    // The hook comes off before the first ASSERT, which would leave the test at once and keep the
    // hook on the connection.
    sqlite3_commit_hook(store, nullptr, nullptr);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->kind, SendKind::error);
    // The service accepted the message, yet the handler hears a failure: success is told only for
    // a row that was committed.
    EXPECT_EQ(failed->code, 60200);
    EXPECT_FALSE(failed->text.empty());
    EXPECT_EQ(commitsToFail.load(), 0);
    EXPECT_TRUE(log_.contains("sendMsg row not committed"));
    // The row is stored as failed on its own, so the message shows unsent and can go again.
    const auto unsent = parlo::database::message::TMessage::getInstance()->queryMessage(id);
    ASSERT_TRUE(unsent);
    EXPECT_EQ(unsent->sendCode, 60200u);

    serverTime_ = kSendServerTime + 9;
    const auto end = handler_->waitEnd(resend(id));
    ASSERT_TRUE(end);
    EXPECT_EQ(end->kind, SendKind::success);
    const auto stored = parlo::database::message::TMessage::getInstance()->queryMessage(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->sendCode, 200u);
    EXPECT_EQ(stored->msgTime, kSendServerTime + 9);
}

TEST_F(SendMessageTest, AnIdenticalResendWhileTheFirstRunsJoinsIt) {
    login();
    // The first send fails; the service holds its answer to the resend until the test lets it go.
    std::promise<void> letGo;
    // A shared future can be copied into the reply callback, which a promise or a plain future
    // cannot.
    const std::shared_future<void> released = letGo.get_future().share();
    auto calls = std::make_shared<std::atomic<int>>(0);
    service_->on_request(proto::CID_SendMsg, [calls, released](const loopback::LcRequest&) {
        // The counter returns 0 for the first send, which fails at once; later requests wait below
        // for the test.
        if (calls->fetch_add(1) == 0)
            return std::optional<std::string>(loopback::base_response_message(500, "busy"));
        // The wait has a limit, so a test that stops early does not hold the service for good.
        released.wait_for(hang_guard::limit(std::chrono::seconds(10)));
        return std::optional<std::string>(loopback::base_response_message(200));
    });
    const auto message = richTextTo(kPeer, SessionType::User);
    const std::string id = sentIdOf(message);
    ASSERT_TRUE(handler_->waitEnd(send(message)));

    const std::uint32_t first = resend(id);
    ASSERT_NE(first, 0u);
    // Has to come before letGo is set: once the first resend had ended, this call would start a
    // new request with another id.
    EXPECT_EQ(resend(id), first);
    letGo.set_value();
    const auto end = handler_->waitEnd(first);
    ASSERT_TRUE(end);
    EXPECT_EQ(end->kind, SendKind::success);
    // The failed send and one resend make two; a third would mean the second call had sent the
    // message on its own.
    EXPECT_EQ(sentMessages(received(proto::CID_SendMsg)).size(), 2u);
}

}  // namespace
}  // namespace im_test
