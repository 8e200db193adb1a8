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

std::string withoutParameters(const std::string& name) {
    return name.substr(0, name.find('('));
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
        // the class as a whole
        "operator="};
    EXPECT_EQ(functions, expected);

    const auto all = exportedUnder("parlo::service::Message::");
    EXPECT_EQ(all.count("operator=(parlo::service::Message const&)"), 1u);
    EXPECT_EQ(all.count("operator=(parlo::service::Message&&)"), 1u);
}

// The functions of a class, without parameters and ABI tags ("[abi:cxx11]" of a string result).
std::set<std::string> functionsOf(const std::string& facade) {
    std::set<std::string> functions;
    for (const auto& name : exportedUnder("parlo::service::" + facade + "::"))
        functions.insert(name.substr(0, name.find_first_of("([")));
    return functions;
}

// Its two assignment operators, as exported.
void expectBothAssignments(const std::string& facade) {
    const auto all = exportedUnder("parlo::service::" + facade + "::");
    const std::string self = "parlo::service::" + facade;
    EXPECT_EQ(all.count("operator=(" + self + " const&)"), 1u) << facade;
    EXPECT_EQ(all.count("operator=(" + self + "&&)"), 1u) << facade;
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
    for (const auto& [facade, functions] : expected) {
        EXPECT_EQ(functionsOf(facade), functions) << facade;
        expectBothAssignments(facade);
    }
}

// The classes built so far; every exported name of the namespace belongs to one of them.
const std::set<std::string> kBuiltFacades = {"Message", "Auth", "Authority", "BizNotify", "MyPage", "Friend"};

TEST(Exports, NothingElseOfTheFacadeNamespaceIsExported) {
    const auto all = exportedUnder("parlo::service::");
    ASSERT_FALSE(all.empty());
    for (const auto& name : all) EXPECT_TRUE(kBuiltFacades.count(name.substr(0, name.find("::")))) << name;
}

}  // namespace
