// The defaults a fresh record carries are part of the contract with the bridge and the plug-ins:
// several flags start at -1 ("not set") or at a chosen value rather than 0.

#include <gtest/gtest.h>
#include <parlo/service/result/account_results.h>
#include <parlo/service/result/block_results.h>
#include <parlo/service/result/config_results.h>
#include <parlo/service/result/enterprise_results.h>
#include <parlo/service/result/group_results.h>
#include <parlo/service/result/message_results.h>
#include <parlo/service/result/search_results.h>
#include <parlo/service/result/user_results.h>
#include <parlo/types/session.h>
#include <type_traits>

using namespace parlo::types;
namespace result = parlo::service::result;

namespace {

template <typename T>
long long number(T value) {
    if constexpr (std::is_enum_v<T>)
        return static_cast<long long>(static_cast<std::underlying_type_t<T>>(value));
    else
        return static_cast<long long>(value);
}

struct NumberCase {
    const char* field;
    long long actual;
    long long expected;
};

#define FIELD(record, field) #record "." #field, number(record{}.field)

const NumberCase kDefaults[] = {
    {FIELD(GroupInfo, identityVerification), -1},
    {FIELD(GroupInfo, openInvitation), -1},
    {FIELD(GroupInfo, showRecord), -1},
    {FIELD(GroupInfo, attribute), -1},
    {FIELD(GroupInfo, groupType), -1},
    {FIELD(GroupInfo, memberInvitationFlag), -1},
    {FIELD(GroupInfo, allForbitTalk), -1},
    {FIELD(GroupInfo, groupState), 0},
    {FIELD(GroupInfo, reminder), 1},
    {FIELD(GroupInfo, reminderStrategy), 1},
    {FIELD(GroupPublicInfo, identityVerification), -1},
    {FIELD(GroupPublicInfo, groupType), -1},
    {FIELD(GroupMember, memberIdentity), 0},
    {FIELD(EnterInfo, openInvitation), 0},
    {FIELD(EnterInfo, openInformation), -1},
    {FIELD(EnterInfo, state), 0},
    {FIELD(EnterUserInfo, identity), 0},
    {FIELD(UserInfo, sex), 0},
    {FIELD(UserInfo, authorizeFlag), -1},
    {FIELD(UserInfo, openInvitation), -1},
    {FIELD(UserInfo, openInformation), -1},
    {FIELD(UserInfo, refuseStranger), -1},
    {FIELD(FriendInfo, sex), 0},
    {FIELD(FriendInfo, state), 0},
    {FIELD(FriendGroup, type), 2},
    {FIELD(UserPrivacy, privacyValue), 2},
    {FIELD(DepartmentInfo, sortNo), 0xFFFFFFFFll},
    {FIELD(DepartmentInfo, userCount), 0},
    {FIELD(DeptMemberInfo, sortNo), 0},
    {FIELD(MessageLink, linkType), 1},
    {FIELD(MessageAudioOffline, duration), 0},
    {FIELD(MessageOfflineFile, fileSize), 0},
    {FIELD(MessageOfflineFile, offlineOp), 0},
    {FIELD(MessageRecall, msgTime), 0},
    {FIELD(MessageCustom, customType), 0},
    {FIELD(RichTextElement, type), 0},
    {FIELD(UserStatus, deviceType), 0},
    {FIELD(UserStatus, status), 0},
    {FIELD(BizTemplate, reminder), 1},
    {FIELD(BizTemplate, count), 0},
    {FIELD(EventTemplate, reminder), 1},
    {FIELD(EventTemplate, actionType), 0},
    {FIELD(VersionInfo, deviceType), 0},
    {FIELD(DeviceInfo, deviceType), 0},
    {FIELD(RecentSessionInfo, syncType), 0},
    {FIELD(SearchParam, limit), 0},
    {FIELD(result::BaseResult, resultcode), 0},
    {FIELD(result::GroupConversationPermissionResult, allForbitTalk), -1},
    {FIELD(result::GroupConversationPermissionResult, groupNumber), 0},
    {FIELD(result::MessageRecordResult, hasMore), 0},
    {FIELD(result::DeleteMessageResult, isDeleteLastMessage), 0},
    {FIELD(result::LoginResult, bindType), 0},
    {FIELD(result::DepartmentInfoResult, result.sortNo), 0xFFFFFFFFll},
    {FIELD(result::GetGroupInfoResult, groupInfo.reminder), 1},
    {FIELD(result::DepartmentInfoResultBlock, state), 1},
    {FIELD(result::GroupMembersResultBlock, state), 1},
    {FIELD(result::UserDepartmentsBlock, state), 1},
};

#undef FIELD

}  // namespace

TEST(RecordDefaults, FreshRecordsCarryTheDocumentedValues) {
    for (const NumberCase& c : kDefaults) EXPECT_EQ(c.actual, c.expected) << c.field;
}

TEST(RecordDefaults, FreshRecordsHoldNoTextListOrPayload) {
    EXPECT_TRUE(MessageContent{}.extData.empty());
    EXPECT_TRUE(MessageRichText{}.items.empty());
    EXPECT_TRUE(MessageForwardMsgs{}.messages.empty());
    EXPECT_TRUE(MessageBiz{}.body.empty());
    EXPECT_TRUE(result::BaseResult{}.resultmsg.empty());
    EXPECT_EQ(RecentSessionInfo{}.message, nullptr);
    EXPECT_EQ(RecentSessionInfo{}.atMessage, nullptr);
    EXPECT_EQ(result::EnterInfoResultBlock{}.info, nullptr);
    EXPECT_TRUE(result::PublicInfosResultBlock{}.infos.empty());
    EXPECT_TRUE(MyGroupApp{}.myApps.empty());
}

// The numbers travel on the wire and sit in database columns, so they may never drift.
TEST(RecordEnumerations, KeepTheirWireNumbersAndWidth) {
    const NumberCase values[] = {
        {"MSG_TYPE_FORWARD", number(MessageType::MSG_TYPE_FORWARD), 7},
        {"MSG_TYPE_RECALL", number(MessageType::MSG_TYPE_RECALL), 201},
        {"MSG_TYPE_CUSTOM", number(MessageType::MSG_TYPE_CUSTOM), 1000},
        {"MSG_TYPE_BIZ", number(MessageType::MSG_TYPE_BIZ), 2000},
        {"MSG_TYPE_TO_BIZ", number(MessageType::MSG_TYPE_TO_BIZ), 2001},
        {"RichTextElementType::At", number(RichTextElementType::At), 3},
        {"DeviceType::Android", number(DeviceType::Android), 4},
        {"IMStatus::Hidden", number(IMStatus::Hidden), 4},
        {"RecentSessionOption::RemoveContact", number(RecentSessionOption::RemoveContact), 4},
        {"NetworkStatus::Disconnected", number(NetworkStatus::Disconnected), 2},
        {"SearchFriendOption::HomeTelephone", number(SearchFriendOption::HomeTelephone), 8},
        {"GroupType::GROUP_TYPE_MDEPT", number(GroupType::GROUP_TYPE_MDEPT), 4},
        {"ReminderStrategy::REMINDER_STRATEGY_MASK", number(ReminderStrategy::REMINDER_STRATEGY_MASK), 3},
        {"Sex::SEX_SECRET", number(Sex::SEX_SECRET), 3},
    };
    for (const NumberCase& c : values) EXPECT_EQ(c.actual, c.expected) << c.field;

    static_assert(sizeof(MessageType) == 4 && std::is_signed_v<std::underlying_type_t<MessageType>>);
    static_assert(sizeof(SessionType) == 4 && sizeof(IMStatus) == 4 && sizeof(DeviceType) == 4);
    static_assert(sizeof(GroupAllForbidTalk) == 4 && sizeof(FileListType) == 4);
}
