// The authorisation request records read from notice fixtures: per kind and status what is
// read, the refused statuses and data texts, numbers that are no 32-bit integers, a value that is
// no object, the nickname fallback of an enterprise notice and the message default.
#include "popkit/auth/auth_records.h"

#include <gtest/gtest.h>
#include <uilib/language.h>

#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/notice_interface.h"
#include "line_log.h"
#include "test_notice.h"
#include "test_folders.h"

namespace {

using namespace qel::popkit;

using popkit_test::test_notice;

// Set before main, since the records take their default message from these tables.
const bool kTexts =
    (UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052"), true);

// The text a record shows when its notice has no message, looked up here so the expectations
// follow the language file.
std::wstring none() {
    return UiLib::CLanguageUI::GetString(L"auth_msg", L"none").GetData();
}

// Holds copies of the fields, because the record and the notice they come from end with parse_as.
struct parsed {
    bool ok;
    int32_t user;
    std::wstring nick, message, code;
};

// The kind must be one make_auth_record knows: it returns null for others, and the result is used
// unchecked. The fields are copied even when parse fails, so callers look at ok first.
parsed parse_as(const wchar_t* kind, int32_t status, const wchar_t* data) {
    auto record = make_auth_record(kind);
    test_notice notice(status, data);
    const bool ok = record->parse(&notice);
    return {ok, record->userNumber, record->nickName, record->message, record->code};
}

// Carries an application text and a refusal text at once, so a wrong choice of key shows up as the
// wrong message.
const wchar_t* const kFriendData =
    LR"({"userNumber":10002,"nickName":"王芳","applicationContent":"我是王芳","applyCode":"A1","refuseContent":"不认识"})";

TEST(AuthRecords, FriendStatusesReadTheirKeys) {
    // If the lookup came back empty, the comparisons with the default below could not tell it from
    // a message left unset.
    ASSERT_FALSE(none().empty());
    // Statuses 2, 3 and 9 read the application text and the code, 4 the text without the code, 8
    // the refusal text, and 6 and 7 neither, which leaves the default message.
    const struct {
        int32_t status;
        std::wstring message, code;
    } cases[] = {{3, L"我是王芳", L"A1"}, {2, L"我是王芳", L"A1"}, {9, L"我是王芳", L"A1"},
                 {4, L"我是王芳", L""},   {8, L"不认识", L""},     {6, none(), L""},
                 {7, none(), L""}};
    for (const auto& c : cases) {
        const parsed got = parse_as(L"friend", c.status, kFriendData);
        ASSERT_TRUE(got.ok) << c.status;
        EXPECT_EQ(got.user, 10002) << c.status;
        EXPECT_EQ(got.nick, L"王芳");
        EXPECT_EQ(got.message, c.message) << c.status;
        EXPECT_EQ(got.code, c.code) << c.status;
    }
    // 1 and 10 lie just outside the accepted statuses tested above, and 102 belongs to groups.
    for (int32_t refused : {1, 10, 102})
        EXPECT_FALSE(parse_as(L"friend", refused, kFriendData).ok) << refused;
}

TEST(AuthRecords, GroupAndEnterpriseStatusesReadTheirKeys) {
    const wchar_t* group_data =
        LR"({"groupNumber":30301,"groupName":"项目群","userNumber":10003,"nickName":"李娜","managerName":"管理员",)"
        LR"("remark":"来吧","invitationCode":"I9","applicationContent":"想加入","applyCode":"A2"})";
    auto invited = make_auth_record(L"group");
    test_notice invitation(103, group_data);
    ASSERT_TRUE(invited->parse(&invitation));
    // A cast to a reference throws when the record is of another kind, so the test fails there
    // instead of reading through a null pointer.
    const auto& group = dynamic_cast<auth_tribe_info&>(*invited);
    EXPECT_EQ(group.groupNumber, 30301);
    EXPECT_EQ(group.groupName, L"项目群");
    EXPECT_EQ(group.message, L"来吧");
    EXPECT_EQ(group.code, L"I9");
    EXPECT_TRUE(group.is_pending());
    EXPECT_EQ(parse_as(L"group", 107, group_data).nick, L"管理员")
        << "an accepted invitation names the manager";
    // The same data has the user 10003, yet the record keeps 0: a dissolved group's notice does
    // not read the user at all.
    const parsed dissolved = parse_as(L"group", 117, group_data);
    EXPECT_EQ(dissolved.user, 0);
    EXPECT_EQ(dissolved.message, none());
    EXPECT_FALSE(parse_as(L"group", 114, group_data).ok);
    EXPECT_FALSE(parse_as(L"enter", 215, L"{}").ok);

    auto joined = make_auth_record(L"enter");
    test_notice enterprise(203,
                           LR"({"enterId":1002,"enterName":"示例","userNumber":5,"managerName":"张经理",)"
                           LR"("deptId":"A","deptName":"研发","remark":"欢迎","invitationCode":"E1"})");
    ASSERT_TRUE(joined->parse(&enterprise));
    const auto& ent = dynamic_cast<auth_ent_info&>(*joined);
    EXPECT_EQ(ent.nickName, L"张经理") << "no nick name: the manager's";
    EXPECT_EQ(ent.deptName, L"研发");
    EXPECT_EQ(ent.code, L"E1");
    EXPECT_EQ(make_auth_record(L"notice"), nullptr);
}

TEST(AuthRecords, DataThatIsNoObjectOrNoJson) {
    // An array is valid JSON, so parsing succeeds, but it has no keys to read and the fields keep
    // their defaults.
    const parsed array = parse_as(L"friend", 3, L"[1,2]");
    EXPECT_TRUE(array.ok);
    EXPECT_EQ(array.user, 0);
    EXPECT_EQ(array.nick, L"");
    EXPECT_EQ(array.message, none());
    // No text at all, an object left open, and an object with something after its end.
    for (const wchar_t* refused : {L"", L"{", L"{} x"})
        EXPECT_FALSE(parse_as(L"group", 102, refused).ok) << refused;
    EXPECT_FALSE(parse_as(L"friend", 3, nullptr).ok) << "no data";
    EXPECT_FALSE(make_auth_record(L"friend")->parse(nullptr));
    // 2147483648 is one more than the largest 32-bit integer, and "7" is a string. Neither is cut
    // down or converted; the number stays 0.
    for (const wchar_t* number : {LR"({"userNumber":2147483648})", LR"({"userNumber":"7"})"})
        EXPECT_EQ(parse_as(L"friend", 3, number).user, 0) << number;
    // Nesting as deep as a packet allows: read without recursion, the reader's stack holds it.
    const std::wstring deep(1'000'000, L'[');
    EXPECT_FALSE(parse_as(L"friend", 3, deep.c_str()).ok);
    // Here the brackets are closed and sit under a key no record reads, so the user number beside
    // them must still be found.
    const std::wstring deepData =
        LR"({"userNumber":7,"nested":)" + deep + std::wstring(deep.size(), L']') + L"}";
    EXPECT_EQ(parse_as(L"friend", 3, deepData.c_str()).user, 7);
}

TEST(AuthRecords, ARefusedDataTextIsLoggedByItsLengthOnly) {
    auto* log = new line_log;
    // The test holds a reference of its own, so the log can still be read after it has been
    // detached.
    log->add_ref();
    log_interface::instance()->attach(log);
    // The closing brace is missing. The text is 31 characters long, and that length is all the log
    // line tells of it.
    EXPECT_FALSE(parse_as(L"group", 103, LR"({"invitationCode":"SECRET-CODE")").ok);
    log_interface::instance()->detach();
    EXPECT_EQ(log->count(L"auth_tribe_info::parse parse failed, msgId=m1, data length=31!"), 1);
    EXPECT_EQ(log->count(L"SECRET-CODE"), 0);
    log->release();
}

TEST(AuthRecords, SameRequestAndAssignByKind) {
    auto first = make_auth_record(L"group");
    auto second = make_auth_record(L"group");
    // Both name group 1 and user 2 and differ in id, status and group name, so neither the id nor
    // the status takes part in the comparison.
    test_notice a(102, LR"({"groupNumber":1,"userNumber":2})", L"m1");
    test_notice b(106, LR"({"groupNumber":1,"userNumber":2,"groupName":"群"})", L"m2");
    ASSERT_TRUE(first->parse(&a));
    ASSERT_TRUE(second->parse(&b));
    EXPECT_TRUE(first->is_same_request(second));
    EXPECT_FALSE(first->is_same_request(make_auth_record(L"friend")));
    // Assigning takes over the fields of the group kind as well as the common ones, and with
    // status 106 the record is no longer pending.
    first->assign(second);
    EXPECT_EQ(first->msgId, L"m2");
    EXPECT_EQ(dynamic_cast<auth_tribe_info&>(*first).groupName, L"群");
    EXPECT_FALSE(first->is_pending());
}

}  // namespace
