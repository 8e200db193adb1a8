// What libparlo.so exports of the facades: the functions that are built and each class's two
// assignment operators, nothing else of the facade library.

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

// The demangled names of the library's defined dynamic symbols that start with `prefix`, without
// it, with their parameter lists.
std::set<std::string> exportedUnder(const std::string& prefix) {
    const std::string command = "nm -D --defined-only -C '" + std::string(PARLO_LIBRARY_FILE) + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::set<std::string> names;
    if (!pipe) return names;
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe.get())) {
        std::string line(buffer.data());
        if (!line.empty() && line.back() == '\n') line.pop_back();
        // "<address> <kind> <name>"
        const auto kind = line.find(' ');
        if (kind == std::string::npos || kind + 3 > line.size()) continue;
        const std::string name = line.substr(kind + 3);
        if (name.starts_with(prefix)) names.insert(name.substr(prefix.size()));
    }
    return names;
}

// A function's name without its parameters and ABI tags ("[abi:cxx11]" of a string result).
std::string withoutParameters(const std::string& name) {
    return name.substr(0, name.find_first_of("(["));
}

TEST(Exports, TheMessageFacadeExportsItsBuiltFunctionsAndAssignmentsOnly) {
    std::set<std::string> functions;
    for (const auto& name : exportedUnder("parlo::service::Message::"))
        functions.insert(withoutParameters(name));
    const std::set<std::string> expected = {
        // sending
        "SendMessageW", "SendCustomMessage", "ResendMessage", "ResendCustomMessage", "RecallMessage",
        // composing
        "CreateMessage", "CreateTextMessage", "CreateImageMessage", "CreateCustomMessage",
        "AppendTextMessage", "AppendImageMessage", "AppendFaceMessage", "AppendAtMessage",
        // stored message changes
        "InsertMessage", "UpdateExtendData", "GetExtendDataById", "DeleteMessageBySession",
        "UpdateExtendDataAsync", "GetExtendDataByIdAsync", "DeleteMessageById", "DeleteMessageByIds",
        // local reads
        "GetMessageById", "GetMessageTimeById", "GetMessageByTime", "GetLastMessage",
        "GetLastMessageBySession", "GetMessageCount", "GetMessageCountBySession",
        // history, roaming and search
        "GetMessageRecord", "GetMessageImageRecord", "GetRoamingMessage", "GetRoamingContext",
        "SearchMessage", "SearchMessageByTotal", "SearchRoamingMessage", "QueryMessageByIds",
        // offline-file records
        "GetFileRecord", "GetFileRecordByTotal",
        // the class as a whole
        "operator="};
    EXPECT_EQ(functions, expected);

    const auto all = exportedUnder("parlo::service::Message::");
    EXPECT_EQ(all.count("operator=(parlo::service::Message const&)"), 1u);
    EXPECT_EQ(all.count("operator=(parlo::service::Message&&)"), 1u);
}

// The functions of `facade` that the library exports, without parameter lists, and whether its
// two assignment operators are among them.
std::set<std::string> exportedFunctionsOf(const std::string& facade) {
    const std::string prefix = "parlo::service::" + facade + "::";
    std::set<std::string> functions;
    for (const auto& name : exportedUnder(prefix)) functions.insert(withoutParameters(name));
    const auto all = exportedUnder(prefix);
    EXPECT_EQ(all.count("operator=(parlo::service::" + facade + " const&)"), 1u) << facade;
    EXPECT_EQ(all.count("operator=(parlo::service::" + facade + "&&)"), 1u) << facade;
    return functions;
}

TEST(Exports, TheConfigFacadeExportsItsEightFunctionsAndAssignments) {
    const std::set<std::string> expected = {"GetConfig",       "GetConfigs",       "GetConfigsNoLogin",
                                            "GetEnterConfigs", "GetIndustryDepts", "GetIndustryDutys",
                                            "GetIndustrys",    "GetLatestVersion", "operator="};
    EXPECT_EQ(exportedFunctionsOf("Config"), expected);
}

TEST(Exports, TheControlSessionAndStatusFacadesExportTheirFunctionsAndAssignments) {
    const struct {
        const char* facade;
        std::set<std::string> functions;
    } cases[] = {
        {"ServiceHelper", {"CancelAllService", "CancelService", "DisconnectLong", "operator="}},
        {"Session", {"RecentSessionMaintain", "SessionClearAllBadge", "operator="}},
        {"Status", {"ChangeStatus", "GetDeviceStatus", "GetUserStatus", "GetUsersStatus", "operator="}},
    };
    for (const auto& c : cases) EXPECT_EQ(exportedFunctionsOf(c.facade), c.functions) << c.facade;
}

TEST(Exports, TheUserFacadeExportsItsFunctionsAndAssignments) {
    const std::set<std::string> expected = {
        // registration, reset and password change
        "SendVerificationCodeForReg", "CheckVerificationCodeForReg", "SetPwdForReg", "UserRegister",
        "SendVerificationCodeForResetPwd", "CheckVerificationCodeForResetPwd", "ResetPwd", "UpdatePassword",
        // account binding
        "ValidatePwdForAccountBinding", "SendVerificationCodeForAccountBinding", "AccountBinding",
        "AccountBindingWithDevice",
        // profiles
        "EditAvatar", "EditUserInfo", "GetUserInfo", "GetPublicInfo", "GetPublicInfos", "GetUserBindingInfo",
        "GetUserBindingInfos", "GetUserInfoBlock", "GetPublicInfoBlock", "GetPublicInfosBlock",
        // the class as a whole
        "operator="};
    EXPECT_EQ(exportedFunctionsOf("User"), expected);
}

TEST(Exports, TheAccountAndContactFacadesExportTheirFunctionsAndAssignments) {
    const std::map<std::string, std::set<std::string>> expected = {
        {"Auth",
         {"Authentication", "LoginWithAccountPwd", "LoginWithVerificationCode", "LoginWithDeviceBinding",
          "SendVerificationCodeForLogin", "SendVerificationCodeForDeviceBinding", "Logout",
          "OpenDeviceAuthorized", "CloseDeviceAuthorized", "CompleteDeviceInfo", "GetAuthorizedDevices",
          "RemoveAuthorizedDevice", "RenameAuthorizedDevice", "GetTokenDevices", "KickoutDeviceWithToken",
          "KickoutDevice", "GetClientInfo", "GetHashKey", "operator="}},
        {"Authority", {"GetOpenJssdkAuthorityByToken", "operator="}},
        {"BizNotify",
         {"GetBizGroup", "GetBizGroups", "GetBizTemplate", "GetBizTemplates", "GetBizType", "GetBizTypes",
          "GetBizTypesByGroup", "GetEventTemplate", "GetEventTemplates", "GetNotifications", "operator="}},
        {"MyPage", {"GetGroupAppList", "operator="}},
        {"Friend",
         {"AcceptUserApplyFriend", "AddFriendGroup", "ApplyForFriend", "EditFriendAlias", "EditFriendGroup",
          "GetFriendInfo", "GetFriendInfoBlock", "GetFriends", "IsFriendBlock", "RefuseUserApplyFriend",
          "RemoveFriend", "RemoveFriendGroup", "SearchFriend", "SortFriendGroup", "TransferFriendToGroup",
          "operator="}},
    };
    for (const auto& [facade, functions] : expected)
        EXPECT_EQ(exportedFunctionsOf(facade), functions) << facade;
}

TEST(Exports, ThePushAndSearchFacadesExportTheirFunctionsAndAssignmentsOnly) {
    EXPECT_EQ(exportedFunctionsOf("PushNotification"),
              (std::set<std::string>{"SubscribePushByHuaWei", "SubscribePushByIOS", "SubscribePushByXiaoMi",
                                     "SubscribePushOther", "UnSubscribePush", "operator="}));
    EXPECT_EQ(
        exportedFunctionsOf("SearchEngine"),
        (std::set<std::string>{"SearchEnterDeptName", "SearchEnterName", "SearchEnterUser",
                               "SearchFriendInfo", "SearchGroupMember", "SearchGroupName", "operator="}));
}

TEST(Exports, TheGroupFacadeExportsItsFunctionsAndAssignments) {
    const std::set<std::string> expected = {
        // reads
        "GetUserGroups", "GetGroupInfos", "GetGroupInfo", "GetGroupMembers", "GetGroupMember",
        "GetUserTalkStatusGroup", "GetGroupConversationPermission", "GetGroupNoticeSets", "SearchGroup",
        "GetGroupInfoBlock", "GetGroupMembersBlock", "GetGroupMemberBlock",
        // creating and administering
        "AddGroup", "EditGroupName", "EditGroupSynopsis", "EditGroupBulletin", "EditGroupAvatar",
        "EditGroupAttribute", "EditGroupIdentityVerification", "UpgradeToInternalGroup", "DissolveGroup",
        "SetupManager", "CancelManager", "ForbidTalkGroup", "ForbidTalkGroupUser", "SetForbidTalkGroup",
        "AddBlacklist", "RemoveBlacklist", "AddWhitelist", "RemoveWhitelist", "OpenGroupInvitation",
        "CloseGroupInvitation", "SetupReminder", "CancelReminder", "UpdateJoinGroupNotificationStatus",
        "UpdateLeaveGroupNotificationStatus", "SetGroupAlias",
        // joining, invitations and leaving
        "ApplyUserJoinGroup", "AcceptUserApplyGroup", "RefuseUserApplyGroup", "InviteUserJoinGroup",
        "InviteUsersJoinGroup", "AcceptGroupInviteUser", "RefuseGroupInviteUser", "QuitGroup",
        "RemoveMemberFromGroup",
        // the class as a whole
        "operator="};
    EXPECT_EQ(exportedFunctionsOf("Group"), expected);
}

TEST(Exports, TheEnterpriseFacadeExportsItsFunctionsAndAssignments) {
    const std::set<std::string> expected = {
        // enterprises
        "GetUserEnters", "GetEnterInfo", "GetEnterInfoBlock", "GetEnterPublicInfo", "GetEnterFull",
        "CanCreateEnter", "CanJoinEnter", "CreateEnter", "EditEnterInfo", "IsEnterExistsUser",
        "GetMutualEnterprise", "SetMasterEnter",
        // joining, invitations and leaving
        "ApplyUserJoinEnter", "AcceptUserJoin", "RefuseUserJoin", "InviteUserJoinEnter",
        "InviteUsersJoinEnter", "AcceptEnterInvite", "RefuseEnterInvite", "LeaveEnterFromEnter",
        "LeaveEnterFromUser",
        // departments and members
        "AddDepartment", "EditDepartment", "RemoveDepartment", "AddUserToDept", "RemoveUserFromDept",
        "EditDeptUserInfo", "EditEnterUserInfo", "GetDepartmentInfo", "GetDepartmentTree", "GetDeptMembers",
        "GetDeptMemberInfo", "GetDeptMemberInfos", "GetEnterUserInfos", "GetDepartmentInfoBlock",
        "GetEnterUserInfo", "GetEnterUserInfoBlock",
        // local department queries
        "GetUserDepartmentsBlock", "GetParentDepartmentsBlock", "GetParentsDepartments",
        "IsDepartmentExistsUser",
        // the class as a whole
        "operator="};
    EXPECT_EQ(exportedFunctionsOf("Enterprise"), expected);
}

// The facades built so far; the password helper of the user facade among the hidden rest.
bool isBuiltFacade(const std::string& name) {
    for (const char* facade : {"Auth::", "Authority::", "BizNotify::", "Config::", "Enterprise::", "Friend::",
                               "Group::", "Message::", "MyPage::", "PushNotification::", "SearchEngine::",
                               "ServiceHelper::", "Session::", "Status::", "User::"})
        if (name.starts_with(facade)) return true;
    return false;
}

TEST(Exports, NothingElseOfTheFacadeNamespaceIsExported) {
    const auto all = exportedUnder("parlo::service::");
    ASSERT_FALSE(all.empty());
    for (const auto& name : all) EXPECT_TRUE(isBuiltFacade(name)) << name;
}

}  // namespace
