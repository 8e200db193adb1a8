// What libparlo.so exports of the facades: the functions that are built and each class's two
// assignment operators, nothing else of the facade library.

#include <array>
#include <cstdio>
#include <gtest/gtest.h>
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

// Each of `classes` exports exactly `functions` and its two assignment operators.
void expectClassExports(const std::string& className, std::set<std::string> functions) {
    const std::string prefix = "parlo::service::" + className + "::";
    std::set<std::string> exported;
    for (const auto& name : exportedUnder(prefix)) exported.insert(withoutParameters(name));
    functions.insert("operator=");
    EXPECT_EQ(exported, functions) << className;
    const auto all = exportedUnder(prefix);
    const std::string self = "parlo::service::" + className;
    EXPECT_EQ(all.count("operator=(" + self + " const&)"), 1u) << className;
    EXPECT_EQ(all.count("operator=(" + self + "&&)"), 1u) << className;
}

TEST(Exports, ThePushAndSearchFacadesExportTheirFunctionsAndAssignmentsOnly) {
    expectClassExports("PushNotification",
                       {"SubscribePushByHuaWei", "SubscribePushByIOS", "SubscribePushByXiaoMi",
                        "SubscribePushOther", "UnSubscribePush"});
    expectClassExports("SearchEngine", {"SearchEnterDeptName", "SearchEnterName", "SearchEnterUser",
                                        "SearchFriendInfo", "SearchGroupMember", "SearchGroupName"});
}

TEST(Exports, NothingElseOfTheFacadeNamespaceIsExported) {
    const auto all = exportedUnder("parlo::service::");
    ASSERT_FALSE(all.empty());
    const std::set<std::string> builtClasses = {
        "Message",
        "PushNotification",
        "SearchEngine",
    };
    for (const auto& name : all) EXPECT_TRUE(builtClasses.contains(name.substr(0, name.find("::")))) << name;
}

}  // namespace
