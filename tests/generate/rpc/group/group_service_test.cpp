// Calls through the group service's client and processor in one process, multiplexed under the
// service's name, with a test handler behind the processor.

#include <gtest/gtest.h>
#include <rpc/GroupService.h>
#include <rpc/shared_constants.h>
#include <set>
#include <thrift/processor/TMultiplexedProcessor.h>
#include <thrift/protocol/TMultiplexedProtocol.h>
#include <vector>

#include "group_namespaces.h"
#include "rpc_test_support.h"

namespace {

using apache::thrift::protocol::TMultiplexedProtocol;

// Keeps what the calls brought and answers with records the test sets up.
class TestHandler : public group::GroupServiceNull {
public:
    struct AddGroupCall {
        std::string groupName;
        int16_t internal = 0;
        int32_t enterId = 0;
        bool openInvitation = false;
        std::string avatar;
        std::vector<int32_t> userNumbers;
    };

    void addGroup(group::AddGroupResult& result, const std::string& groupName, int16_t internal,
                  int32_t enterId, bool openInvitation, const std::string& avatar,
                  const std::vector<int32_t>& userNumbers) override {
        add_group_call = {groupName, internal, enterId, openInvitation, avatar, userNumbers};
        result = add_group_answer;
    }

    void getUserGroups(group::UserGroupsResult& result) override { result = user_groups_answer; }

    void syncGroupVersionRecords(group::GroupVersionRecordsResult& result, int32_t,
                                 int32_t currentVersion) override {
        sync_version = currentVersion;
        result = sync_answer;
    }

    void setForbidTalkGroup(shared::Result& result, int32_t, int16_t forbidTalk) override {
        forbid_talk = forbidTalk;
        result.__set_resultcode(200);
    }

    AddGroupCall add_group_call;
    group::AddGroupResult add_group_answer;
    group::UserGroupsResult user_groups_answer;
    int32_t sync_version = 0;
    group::GroupVersionRecordsResult sync_answer;
    int16_t forbid_talk = 0;
};

class GroupServiceCall : public ::testing::Test {
protected:
    // A transport whose calls the group service's processor answers, registered under the
    // service's name behind a multiplexing processor.
    static std::shared_ptr<rpc_test::LoopbackTransport> served_by(std::shared_ptr<TestHandler> handler) {
        auto processor = std::make_shared<apache::thrift::TMultiplexedProcessor>();
        processor->registerProcessor(shared::g_shared_constants.GROUP_SERVICE_NAME,
                                     std::make_shared<group::GroupServiceProcessor>(handler));
        return std::make_shared<rpc_test::LoopbackTransport>(rpc_test::serve(processor));
    }

    std::shared_ptr<TestHandler> handler_ = std::make_shared<TestHandler>();
    std::shared_ptr<rpc_test::LoopbackTransport> transport_ = served_by(handler_);
    group::GroupServiceClient client_{std::make_shared<TMultiplexedProtocol>(
        parlo::rpc::compact_protocol(transport_), shared::g_shared_constants.GROUP_SERVICE_NAME)};
};

TEST_F(GroupServiceCall, ArgumentsOfEveryKindReachTheHandlerAndTheAnswerComesBack) {
    group::GroupInfo info;
    info.__set_groupNumber(static_cast<int32_t>(0x80000000u));
    info.__set_reminder(shared::Reminder::REMINDER_YES);
    group::GroupMember member;
    member.__set_userMember(3);
    member.__set_forbidTalk(-1);
    handler_->add_group_answer.__set_resultcode(200);
    handler_->add_group_answer.__set_resultmsg("ok");
    handler_->add_group_answer.__set_groupInfo(info);
    handler_->add_group_answer.__set_groupMembers({member});

    group::AddGroupResult answer;
    client_.addGroup(answer, "\xE7\xA0\x94", 1, -1, true, "", {3, 3, 4});

    const TestHandler::AddGroupCall& call = handler_->add_group_call;
    EXPECT_EQ(call.groupName, "\xE7\xA0\x94");
    EXPECT_EQ(call.internal, 1);
    EXPECT_EQ(call.enterId, -1);
    EXPECT_TRUE(call.openInvitation);
    EXPECT_EQ(call.avatar, "");
    EXPECT_EQ(call.userNumbers, (std::vector<int32_t>{3, 3, 4}));

    EXPECT_EQ(answer.resultcode, 200);
    EXPECT_EQ(answer.resultmsg, "ok");
    EXPECT_EQ(static_cast<uint32_t>(answer.groupInfo.groupNumber), 0x80000000u);
    EXPECT_EQ(answer.groupInfo.reminder, shared::Reminder::REMINDER_YES);
    EXPECT_EQ(answer.groupInfo.reminderStrategy, shared::ReminderStrategy::REMINDER_STRATEGY_FLASHING);
    ASSERT_EQ(answer.groupMembers.size(), 1u);
    EXPECT_EQ(answer.groupMembers[0].forbidTalk, -1);
    EXPECT_TRUE(answer.groupMembers[0].__isset.memberIdentity);
}

TEST_F(GroupServiceCall, CallWithoutArgumentsAndNestedAnswersComeBack) {
    group::GroupInfo unknown_type;
    unknown_type.__set_groupNumber(1);
    unknown_type.__set_groupType(static_cast<shared::GroupType::type>(9));
    handler_->user_groups_answer.__set_resultcode(200);
    handler_->user_groups_answer.__set_result({unknown_type});

    group::UserGroupsResult groups;
    client_.getUserGroups(groups);
    ASSERT_EQ(groups.result.size(), 1u);
    EXPECT_EQ(static_cast<int32_t>(groups.result[0].groupType), 9);
    EXPECT_EQ(groups.version, -1);

    group::GroupMember member;
    member.__set_userMember(8);
    group::GroupVersionRecord record;
    record.__set_groupMembers({member});
    record.__set_deletes({9, 2});
    record.__set_version(5);
    handler_->sync_answer.__set_resultcode(200);
    handler_->sync_answer.__set_result(record);

    group::GroupVersionRecordsResult synced;
    client_.syncGroupVersionRecords(synced, 5, -1);
    EXPECT_EQ(handler_->sync_version, -1);
    EXPECT_FALSE(synced.result.__isset.groupInfo);
    ASSERT_EQ(synced.result.groupMembers.size(), 1u);
    EXPECT_EQ(synced.result.groupMembers[0].userMember, 8);
    EXPECT_EQ(synced.result.deletes, (std::set<int32_t>{2, 9}));
    EXPECT_EQ(synced.result.version, 5);
}

TEST_F(GroupServiceCall, SixteenBitBanKeepsItsBits) {
    shared::Result result;
    client_.setForbidTalkGroup(result, 5, static_cast<int16_t>(0xFFFF));
    EXPECT_EQ(result.resultcode, 200);
    EXPECT_EQ(handler_->forbid_talk, -1);
}

}  // namespace
