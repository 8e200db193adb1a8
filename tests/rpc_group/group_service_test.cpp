// A call through the group service's client and processor, in-process and multiplexed under the
// service's name, with a test handler behind the processor.

#include "group_namespaces.h"

#include <rpc/GroupService.h>
#include <rpc/compact_protocol.h>
#include <rpc/shared_constants.h>

#include <gtest/gtest.h>

#include <thrift/TApplicationException.h>
#include <thrift/processor/TMultiplexedProcessor.h>
#include <thrift/protocol/TMultiplexedProtocol.h>

#include <stdexcept>

namespace {

using apache::thrift::TApplicationException;
using apache::thrift::TMultiplexedProcessor;
using apache::thrift::protocol::TMultiplexedProtocol;
using apache::thrift::protocol::TProtocol;
using apache::thrift::transport::TMemoryBuffer;
using parlo::rpc::compact_protocol;

// Keeps what the calls brought and answers with records set up by the test.
class TestHandler : public group::GroupServiceNull {
public:
    // Values, not references: the arguments the processor passes live only until its call returns,
    // while the test looks at them afterwards.
    struct AddGroupCall {
        std::string groupName;
        int16_t internal = 0;
        int32_t enterId = 0;
        bool openInvitation = false;
        std::string avatar;
        std::vector<int32_t> userNumbers;
    };

    AddGroupCall add_group_call;
    group::AddGroupResult add_group_answer;
    int16_t forbid_talk = 0;
    group::GroupVersionRecordsResult sync_answer;

    void addGroup(group::AddGroupResult& result, const std::string& groupName, int16_t internal,
                  int32_t enterId, bool openInvitation, const std::string& avatar,
                  const std::vector<int32_t>& userNumbers) override {
        add_group_call = {groupName, internal, enterId, openInvitation, avatar, userNumbers};
        // The copy takes the record's set flags along, so optional fields the test left unset stay
        // out of the reply.
        result = add_group_answer;
    }

    void setForbidTalkGroup(shared::Result& result, int32_t, int16_t forbidTalk) override {
        forbid_talk = forbidTalk;
        result.__set_resultcode(200);
    }

    void syncGroupVersionRecords(group::GroupVersionRecordsResult& result, int32_t,
                                 int32_t) override {
        result = sync_answer;
    }

    // The generated processor catches a std::exception from a handler and sends its what() to the
    // client in place of a result.
    void quitGroup(shared::Result&, int32_t) override {
        throw std::runtime_error("group store unavailable");
    }
};

// Everything runs on one thread: the client writes into request_, serve() lets the processor turn
// that into an answer in reply_, and the client reads it there. Tests must therefore call send_,
// serve() and recv_ in that order; the client's combined methods would look for the answer before
// anything had produced it.
class GroupServiceCall : public ::testing::Test {
protected:
    GroupServiceCall() {
        // The multiplexed protocol puts this name and a colon before the method name and the
        // processor finds the service by it, so both sides need the same constant.
        processor_->registerProcessor(shared::g_shared_constants.GROUP_SERVICE_NAME,
                                      std::make_shared<group::GroupServiceProcessor>(handler_));
    }

    // The processor answers the call the client has written; the client reads that answer next.
    void serve() {
        // The bytes are copied out before the reset; without the reset the next serve() would find
        // this call at the front and answer it again.
        std::string call = request_->getBufferAsString();
        request_->resetBuffer();
        processor_->process(parlo::rpc::packet_reader(call), compact_protocol(reply_), nullptr);
    }

    // Members are built in this order, and the last two take hold of the buffers declared before
    // them.
    std::shared_ptr<TestHandler> handler_ = std::make_shared<TestHandler>();
    std::shared_ptr<TMultiplexedProcessor> processor_ = std::make_shared<TMultiplexedProcessor>();
    std::shared_ptr<TMemoryBuffer> request_ = std::make_shared<TMemoryBuffer>();
    std::shared_ptr<TMemoryBuffer> reply_ = std::make_shared<TMemoryBuffer>();
    std::shared_ptr<TProtocol> call_protocol_ = std::make_shared<TMultiplexedProtocol>(
        compact_protocol(request_), shared::g_shared_constants.GROUP_SERVICE_NAME);
    // Input protocol first, output second: answers carry no service prefix, so only the output is
    // multiplexed.
    group::GroupServiceClient client_{compact_protocol(reply_), call_protocol_};
};

TEST_F(GroupServiceCall, ArgumentsOfEveryKindReachTheHandlerAndTheAnswerComesBack) {
    group::GroupInfo info;
    // The lowest int32_t, -2147483648, whose zigzag form 4294967295 fills a varint of five bytes.
    info.__set_groupNumber(static_cast<int32_t>(0x80000000u));
    info.__set_reminder(shared::Reminder::REMINDER_YES);
    group::GroupMember member;
    member.__set_userMember(3);
    member.__set_forbidTalk(-1);
    handler_->add_group_answer.__set_resultcode(200);
    handler_->add_group_answer.__set_resultmsg("ok");
    handler_->add_group_answer.__set_groupInfo(info);
    handler_->add_group_answer.__set_groupMembers({member});

    // Holds the edge cases: text beyond ASCII, a negative number, an empty string and a repeated
    // list element that must stay repeated.
    client_.send_addGroup("研发", 1, -1, true, "", {3, 3, 4});
    serve();
    group::AddGroupResult answer;
    client_.recv_addGroup(answer);

    const TestHandler::AddGroupCall& call = handler_->add_group_call;
    EXPECT_EQ(call.groupName, "研发");
    EXPECT_EQ(call.internal, 1);
    EXPECT_EQ(call.enterId, -1);
    EXPECT_TRUE(call.openInvitation);
    EXPECT_EQ(call.avatar, "");
    EXPECT_EQ(call.userNumbers, (std::vector<int32_t>{3, 3, 4}));

    EXPECT_EQ(answer.resultcode, 200);
    EXPECT_EQ(answer.resultmsg, "ok");
    EXPECT_EQ(answer.groupInfo.groupNumber, static_cast<int32_t>(0x80000000u));
    EXPECT_TRUE(answer.groupInfo.reminder == shared::Reminder::REMINDER_YES);
    // The test sets no strategy; this value is the record's default.
    EXPECT_TRUE(answer.groupInfo.reminderStrategy == shared::ReminderStrategy::REMINDER_STRATEGY_FLASHING);
    ASSERT_EQ(answer.groupMembers.size(), 1u);
    EXPECT_EQ(answer.groupMembers[0].forbidTalk, -1);
    // memberIdentity was not set above either, yet it arrives marked as present: it is written
    // whether or not it was set.
    EXPECT_TRUE(answer.groupMembers[0].__isset.memberIdentity);
}

TEST_F(GroupServiceCall, NestedAnswersAndShortNumbersComeBack) {
    group::GroupMember member;
    member.__set_userMember(8);
    group::GroupVersionRecord record;
    record.__set_groupMembers({member});
    record.__set_deletes({9, 2});
    record.__set_version(-1);
    handler_->sync_answer.__set_resultcode(200);
    handler_->sync_answer.__set_result(record);

    client_.send_syncGroupVersionRecords(5, 4);
    serve();
    group::GroupVersionRecordsResult synced;
    client_.recv_syncGroupVersionRecords(synced);
    // An optional field left unset is not written, so the reader does not mark it.
    EXPECT_FALSE(synced.result.__isset.groupInfo);
    ASSERT_EQ(synced.result.groupMembers.size(), 1u);
    EXPECT_EQ(synced.result.groupMembers[0].userMember, 8);
    EXPECT_EQ(synced.result.deletes, (std::set<int32_t>{2, 9}));
    EXPECT_EQ(synced.result.version, -1);

    // 0xFFFF as int16_t is -1. This second call reuses both buffers, which works because the first
    // answer has been read to its end.
    client_.send_setForbidTalkGroup(5, static_cast<int16_t>(0xFFFF));
    serve();
    shared::Result forbidden;
    client_.recv_setForbidTalkGroup(forbidden);
    EXPECT_EQ(forbidden.resultcode, 200);
    EXPECT_EQ(handler_->forbid_talk, -1);
}

TEST_F(GroupServiceCall, FailuresReachTheCallerAsApplicationErrors) {
    // receive must throw: a normal return is recorded as a failure, and an exception of another
    // type leaves the lambda and fails the test.
    auto expect_error = [](const std::function<void()>& receive,
                           TApplicationException::TApplicationExceptionType type,
                           const std::string& message) {
        try {
            receive();
            ADD_FAILURE() << "no error for: " << message;
        } catch (const TApplicationException& e) {
            EXPECT_EQ(e.getType(), type);
            EXPECT_EQ(std::string(e.what()), message);
        }
    };
    shared::Result result;

    // The handler's own failure is answered with its text.
    client_.send_quitGroup(5);
    serve();
    expect_error([&] { client_.recv_quitGroup(result); }, TApplicationException::UNKNOWN,
                 "group store unavailable");

    // Method names are matched exactly.
    call_protocol_->writeMessageBegin("AddGroup", apache::thrift::protocol::T_CALL, 0);
    // The processor skips the arguments of a method it does not know, so any well-formed struct
    // will do as the body.
    group::GroupService_getUserGroups_pargs().write(call_protocol_.get());
    call_protocol_->writeMessageEnd();
    serve();
    expect_error([&] { client_.recv_addGroup(*std::make_unique<group::AddGroupResult>()); },
                 TApplicationException::UNKNOWN_METHOD, "Invalid method name: 'AddGroup'");

    // A reply without a result record.
    auto server = compact_protocol(reply_);
    server->writeMessageBegin("quitGroup", apache::thrift::protocol::T_REPLY, 0);
    // Written straight to reply_, past the processor. No result field is set, so the struct is
    // only a stop byte and recv_quitGroup finds nothing to return.
    group::GroupService_quitGroup_result().write(server.get());
    server->writeMessageEnd();
    expect_error([&] { client_.recv_quitGroup(result); }, TApplicationException::MISSING_RESULT,
                 "quitGroup failed: unknown result");
}

}  // namespace
