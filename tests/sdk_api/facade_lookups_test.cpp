// The account and contact facades' RPC calls: what each one sends (the method and its decoded
// arguments, the values the facade fills in itself), which calls join a running equal one, and
// the refusals before sign-in and without a friend handler.

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <list>
#include <parlo/service/auth.h>
#include <parlo/service/authority.h>
#include <parlo/service/biz_notify.h>
#include <parlo/service/friend.h>
#include <parlo/service/my_page.h>

#include "account_facade_support.h"
#include "parlo_base/account_mgr.h"

namespace facade_test {
namespace {

using namespace parlo::service;
using Start = std::function<std::uint32_t()>;
namespace types = parlo::types;

struct SentCase {
    const char* name;
    Start start;
    std::string method;
    std::string arguments;  // as the service decoded them
    int code = 200;         // the service's answer, passed on: a single item not stored is 404
};

types::FriendGroup friendGroup(std::uint32_t id, const std::wstring& name, std::uint32_t sortNo) {
    types::FriendGroup group;
    group.groupId = id;
    group.groupName = name;
    group.userNumber = 42;
    group.sortNo = sortNo;
    group.type = types::FriendType::FRIEND_TYPE_DEFAULT;
    group.extend = L"x";
    return group;
}

class FacadeLookupsTest : public AccountFacadeTest {};

TEST_F(FacadeLookupsTest, EachCallSendsItsMethodWithTheConvertedAndFilledInArguments) {
    const std::string info = parlo::manager::accountMgr.getClientInfo();
    const std::vector<SentCase> cases = {
        // business notices: version 0 on the single lookups, "" sent as ""
        {"GetBizGroup", [] { return BizNotify::GetBizGroup(L"g1", record<result::BizGroupResult>); },
         "getBizGroup", "groupCode=g1,version=0", 404},
        {"GetBizGroups", [] { return BizNotify::GetBizGroups(record<result::BizGroupsResult>); },
         "getBizGroups", ""},
        {"GetBizTemplate", [] { return BizNotify::GetBizTemplate(L"", record<result::BizTemplateResult>); },
         "getBizTemplate", "templateCode=,version=0", 404},
        {"GetBizTemplates",
         [] { return BizNotify::GetBizTemplates(L"t1", record<result::BizTemplatesResult>); },
         "getBizTemplates", "bizTypeCode=t1"},
        {"GetBizType", [] { return BizNotify::GetBizType(L"类型", record<result::BizTypeResult>); },
         "getBizType", "typeCode=类型,version=0", 404},
        {"GetBizTypes", [] { return BizNotify::GetBizTypes(record<result::BizTypesResult>); }, "getBizTypes",
         ""},
        {"GetBizTypesByGroup",
         [] { return BizNotify::GetBizTypesByGroup(L"g2", record<result::BizTypesResult>); },
         "getBizTypesByGroup", "groupCode=g2"},
        {"GetEventTemplate",
         [] { return BizNotify::GetEventTemplate(L"e1", record<result::EventTemplateResult>); },
         "getEventTemplate", "eventCode=e1,version=0", 404},
        {"GetEventTemplates",
         [] { return BizNotify::GetEventTemplates(L"t2", record<result::EventTemplatesResult>); },
         "getEventTemplates", "bizTypeCode=t2"},
        {"GetNotifications", [] { return BizNotify::GetNotifications(record<result::NotificationsResult>); },
         "getNotifications", ""},
        // my page and page authority
        {"GetGroupAppList", [] { return MyPage::GetGroupAppList(L"s-1", record<result::GroupAppResult>); },
         "getGroupAppList", "sid=s-1"},
        {"GetOpenJssdkAuthorityByToken",
         [] {
             return Authority::GetOpenJssdkAuthorityByToken(L"page-token", record<result::OpenJssdkResult>);
         },
         "getOpenJssdkAuthorityByToken", "openJssdkToken=page-token", 404},
        // devices and codes: the client info read at the call
        {"OpenDeviceAuthorized", [] { return Auth::OpenDeviceAuthorized(record<result::BaseResult>); },
         "openDeviceAuthorized", "clientInfo=" + info},
        {"CloseDeviceAuthorized", [] { return Auth::CloseDeviceAuthorized(record<result::BaseResult>); },
         "closeDeviceAuthorized", ""},
        {"CompleteDeviceInfo",
         [] { return Auth::CompleteDeviceInfo(L"pc", L"maker", L"m1", record<result::BaseResult>); },
         "completeDeviceInfo", "clientInfo=" + info + ",deviceName=pc,deviceVendor=maker,deviceModel=m1"},
        {"GetAuthorizedDevices",
         [] { return Auth::GetAuthorizedDevices(record<result::AuthorizedDevicesResult>); },
         "getAuthorizedDevices", ""},
        {"RemoveAuthorizedDevice",
         [] { return Auth::RemoveAuthorizedDevice(L"d-1", record<result::BaseResult>); },
         "removeAuthorizedDevice", "clientInfo=" + info + ",deviceId=d-1"},
        {"RenameAuthorizedDevice",
         [] { return Auth::RenameAuthorizedDevice(L"windows^other", L"alias", record<result::BaseResult>); },
         "renameAuthorizedDevice", "clientInfo=windows^other,deviceAlias=alias"},
        {"GetTokenDevices", [] { return Auth::GetTokenDevices(record<result::TokenDevicesResult>); },
         "getOnlineDevices", ""},
        {"KickoutDeviceWithToken",
         [] { return Auth::KickoutDeviceWithToken(L"d-2", record<result::BaseResult>); },
         "kickoutOnlineDevice", "clientInfo=" + info + ",deviceId=d-2"},
        {"SendVerificationCodeForLogin",
         [] {
             return Auth::SendVerificationCodeForLogin(L"13800000001",
                                                       record<result::VerificationCodeResult>);
         },
         "sendVerificationCodeForLogin", "mobile=13800000001,clientInfo=" + info},
        {"SendVerificationCodeForDeviceBinding",
         [] {
             return Auth::SendVerificationCodeForDeviceBinding(4000000000u, 2,
                                                               record<result::VerificationCodeResult>);
         },
         // the wire's i32 carries the unsigned number's bits
         "sendVerificationCodeForDeviceBinding",
         "userNumber=-294967296,clientInfo=" + info + ",useSendType=2"},
        // friends
        {"AcceptUserApplyFriend",
         [] { return Friend::AcceptUserApplyFriend(L"code-1", 7, 3, record<result::BaseResult>); },
         "acceptUserApplyFriend", "applyCode=code-1,friendNumber=7,friendGroupId=3"},
        {"AddFriendGroup",
         [] { return Friend::AddFriendGroup(L"同事", record<result::AddFriendGroupResult>); },
         "addFriendGroup", "friendGroupName=同事"},
        {"ApplyForFriend", [] { return Friend::ApplyForFriend(9, L"hi", 4, record<result::BaseResult>); },
         "applyForFriend", "friendNumber=9,applicationContent=hi,friendGroupId=4"},
        {"EditFriendAlias", [] { return Friend::EditFriendAlias(8, L"", record<result::BaseResult>); },
         "editFriendAlias", "friendNumber=8,friendAlias="},
        {"EditFriendGroup", [] { return Friend::EditFriendGroup(3, L"renamed", record<result::BaseResult>); },
         "editFriendGroup", "friendGroupId=3,friendGroupName=renamed"},
        {"GetFriendInfo", [] { return Friend::GetFriendInfo(5, record<result::FriendInfoResult>); },
         "getUserFriends", "friendNumbers=5"},
        {"GetFriends", [] { return Friend::GetFriends(record<result::FriendsResult>); }, "getFriends", ""},
        {"RefuseUserApplyFriend",
         [] { return Friend::RefuseUserApplyFriend(L"code-2", 9, true, L"no", record<result::BaseResult>); },
         "refuseUserApplyFriend", "applyCode=code-2,friendNumber=9,foreverRefuse=1,refuseContent=no"},
        {"RemoveFriend", [] { return Friend::RemoveFriend(7, false, record<result::BaseResult>); },
         "removeFriend", "friendNumber=7,isUnFriend=0"},
        {"RemoveFriendGroup", [] { return Friend::RemoveFriendGroup(3, record<result::BaseResult>); },
         "removeFriendGroup", "friendGroupId=3"},
        {"SearchFriend", [] { return Friend::SearchFriend(L"ann", record<result::SearchFriendResult>); },
         "searchFriend", "searchKey=ann"},
        {"SortFriendGroup",
         [] {
             return Friend::SortFriendGroup({friendGroup(2, L"二", 1), friendGroup(1, L"one", 2)},
                                            record<result::BaseResult>);
         },
         "sortFriendGroup", "friendGroups=2:二:1;1:one:2"},
        {"TransferFriendToGroup",
         [] { return Friend::TransferFriendToGroup(4, 7, record<result::BaseResult>); },
         "transferFriendToGroup", "friendGroupId=4,friendNumber=7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store().clear();
        const std::uint32_t reqid = c.start();
        ASSERT_NE(reqid, 0u);
        const auto answer = Inbox::instance().waitFor(reqid);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->result->resultcode, c.code);
        const auto calls = store().calls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls.front().method, c.method);
        EXPECT_EQ(calls.front().arguments, c.arguments);
    }
}

struct JoinCase {
    const char* name;
    Start first;
    Start second;
    bool joins;
};

template <class R = result::BaseResult>
Start sortOf(std::list<types::FriendGroup> groups) {
    return [groups] { return Friend::SortFriendGroup(groups, record<R>); };
}

// While the first call's reply is held back, the second either returns its id or starts anew.
TEST_F(FacadeLookupsTest, AnEqualCallJoinsTheRunningOneAndADifferentOneStartsItsOwn) {
    const std::list<types::FriendGroup> twoGroups = {friendGroup(1, L"a", 1), friendGroup(2, L"b", 2)};
    const std::list<types::FriendGroup> swapped = {friendGroup(2, L"b", 1), friendGroup(1, L"a", 2)};
    const auto bizGroup = [](const wchar_t* code) {
        return [code] { return BizNotify::GetBizGroup(code, record<result::BizGroupResult>); };
    };
    const auto friendInfo = [](std::uint32_t id) {
        return [id] { return Friend::GetFriendInfo(id, record<result::FriendInfoResult>); };
    };
    const auto addGroup = [](const wchar_t* name) {
        return [name] { return Friend::AddFriendGroup(name, record<result::AddFriendGroupResult>); };
    };
    const auto removeFriend = [](bool isUnFriend) {
        return [isUnFriend] { return Friend::RemoveFriend(7, isUnFriend, record<result::BaseResult>); };
    };
    const auto rename = [](const wchar_t* alias) {
        return
            [alias] { return Auth::RenameAuthorizedDevice(L"windows^x", alias, record<result::BaseResult>); };
    };
    const auto pageToken = [](const wchar_t* token) {
        return [token] {
            return Authority::GetOpenJssdkAuthorityByToken(token, record<result::OpenJssdkResult>);
        };
    };
    const Start notifications = [] {
        return BizNotify::GetNotifications(record<result::NotificationsResult>);
    };
    const Start friends = [] { return Friend::GetFriends(record<result::FriendsResult>); };
    const Start appList = [] { return MyPage::GetGroupAppList(L"s", record<result::GroupAppResult>); };
    const Start closeAuthorized = [] { return Auth::CloseDeviceAuthorized(record<result::BaseResult>); };
    const std::vector<JoinCase> cases = {
        {"the same notice group", bizGroup(L"g"), bizGroup(L"g"), true},
        {"another class with the same code",
         [] { return BizNotify::GetBizTypesByGroup(L"g", record<result::BizTypesResult>); }, bizGroup(L"g"),
         false},
        {"the notifications", notifications, notifications, true},
        {"the same sid", appList, appList, true},
        {"the same page token", pageToken(L"t"), pageToken(L"t"), true},
        {"another page token", pageToken(L"t"), pageToken(L"u"), false},
        {"no arguments", closeAuthorized, closeAuthorized, true},
        {"the same alias", rename(L"one"), rename(L"one"), true},
        {"another alias", rename(L"one"), rename(L"two"), false},
        {"the same friend", friendInfo(5), friendInfo(5), true},
        {"another friend", friendInfo(5), friendInfo(6), false},
        {"the same group name", addGroup(L"Ab"), addGroup(L"Ab"), true},
        {"a name differing in case", addGroup(L"Ab"), addGroup(L"ab"), false},
        {"removal and unfriending", removeFriend(true), removeFriend(false), false},
        {"the friend list", friends, friends, true},
        // Records have no fingerprint: sorts of as many groups never join, in any order.
        {"two sorts of two groups", sortOf(twoGroups), sortOf(swapped), false},
        {"the same sort", sortOf(twoGroups), sortOf(twoGroups), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store().clear();
        Inbox::instance().clear();
        rpc().set_reply_delay(loopback::kHeldReplies);
        const std::uint32_t first = c.first();
        const std::uint32_t second = c.second();
        ASSERT_NE(first, 0u);
        ASSERT_NE(second, 0u);
        EXPECT_EQ(first == second, c.joins);
        rpc().set_reply_delay(std::chrono::milliseconds(0));
        ASSERT_TRUE(Inbox::instance().waitFor(first));
        ASSERT_TRUE(Inbox::instance().waitFor(second));
        EXPECT_EQ(Inbox::instance().count(first), 1u);
        EXPECT_EQ(store().calls().size(), c.joins ? 1u : 2u);
    }
}

TEST_F(FacadeLookupsTest, BothOrdersOfASortReachTheServiceEachWithAWarningPerRecord) {
    rpc().set_reply_delay(std::chrono::milliseconds(300));
    const auto first = sortOf({friendGroup(1, L"a", 1), friendGroup(2, L"b", 2)})();
    const auto second = sortOf({friendGroup(2, L"b", 1), friendGroup(1, L"a", 2)})();
    ASSERT_TRUE(Inbox::instance().waitFor(first));
    ASSERT_TRUE(Inbox::instance().waitFor(second));
    std::vector<std::string> sent;
    for (const auto& call : store().calls_of("sortFriendGroup")) sent.push_back(call.arguments);
    std::sort(sent.begin(), sent.end());
    EXPECT_EQ(sent, (std::vector<std::string>{"friendGroups=1:a:1;2:b:2", "friendGroups=2:b:1;1:a:2"}));
    std::size_t warnings = 0;
    for (const auto& line : log_.records())
        warnings +=
            line.severity == parlo::log::warning && line.message.ends_with("::FriendGroup is unknown!!");
    EXPECT_GE(warnings, 4u);
}

struct RefusalCase {
    const char* name;
    Start start;
};

TEST_F(FacadeLookupsTest, BeforeSignInTheServiceMethodsEndNotSignedInWithNothingSent) {
    parlo::manager::accountMgr.setAuthenticated(false);
    const std::vector<RefusalCase> cases = {
        {"GetBizGroups", [] { return BizNotify::GetBizGroups(record<result::BizGroupsResult>); }},
        {"GetGroupAppList", [] { return MyPage::GetGroupAppList(L"s", record<result::GroupAppResult>); }},
        {"GetOpenJssdkAuthorityByToken",
         [] { return Authority::GetOpenJssdkAuthorityByToken(L"t", record<result::OpenJssdkResult>); }},
        {"GetFriends", [] { return Friend::GetFriends(record<result::FriendsResult>); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint32_t reqid = c.start();
        ASSERT_NE(reqid, 0u);
        const auto answer = Inbox::instance().waitFor(reqid);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->result->resultcode, 60010);
        EXPECT_EQ(answer->result->resultmsg, L"你当前尚未登录, 请先登录后再进行操作!");
    }
    EXPECT_TRUE(store().calls().empty());
}

TEST_F(FacadeLookupsTest, WithoutAFriendHandlerTheFriendListIsRefusedAsDisabled) {
    setHandlers(false);
    const std::uint32_t reqid = Friend::GetFriends(record<result::FriendsResult>);
    const auto answer = Inbox::instance().waitFor(reqid);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result->resultcode, 60001);
    EXPECT_TRUE(store().calls().empty());
}

}  // namespace
}  // namespace facade_test
