// The user facade: how plug-ins find it, what each operation files (the duplicate check joins
// only a filing of the same name and the same argument kinds and values), the information
// object, and the events of its result handlers.
#include <functional>
#include <gtest/gtest.h>
#include <list>
#include <string>
#include <vector>

#include "bridge_log.h"
#include "event_recorder.h"
#include "interface/pub/iimfriend.h"
#include "interface/pub/iimsearchengine.h"
#include "interface/pub/iimuser.h"
#include "svcbridge/facades.h"
#include "svcbridge/request_mgr.h"
#include "svcbridge/user_service_handler.h"

namespace svcbridge_test {
namespace {

using qel::pub::IImUser;
using qel::pub::MakeParamList;
using qel::pub::ParamList;
using qel::pub::UserServiceHandler;
using std::wstring;
using Numbers = std::list<uint32_t>;

IImUser& userFacade() {
    void* found = nullptr;
    EXPECT_TRUE(qel::pub::FindFacade(&found, L"IImUser"));
    return *static_cast<IImUser*>(found);
}

TEST(BridgeFacades, UserFriendAndSearchAreOneObjectEachUnderTheirExactNames) {
    struct Case {
        const wchar_t* name;
        std::function<qel::kx::interface_base*(void*)> as_base;
    } cases[] = {
        {L"IImUser", [](void* p) { return static_cast<qel::pub::IImUser*>(p); }},
        {L"IImFriend", [](void* p) { return static_cast<qel::pub::IImFriend*>(p); }},
        {L"IImSearchEngine", [](void* p) { return static_cast<qel::pub::IImSearchEngine*>(p); }},
    };
    std::vector<void*> seen;
    for (const auto& c : cases) {
        void* first = nullptr;
        void* second = nullptr;
        ASSERT_TRUE(qel::pub::FindFacade(&first, c.name)) << c.name;
        ASSERT_TRUE(qel::pub::FindFacade(&second, c.name)) << c.name;
        EXPECT_EQ(first, second) << c.name;
        qel::kx::interface_base* facade = c.as_base(first);
        for (int i = 0; i < 3; ++i) facade->release();
        EXPECT_STREQ(facade->name(), c.name);
        for (void* other : seen) EXPECT_NE(other, first) << c.name;
        seen.push_back(first);
    }
    for (const wchar_t* name : {L"iimuser", L"IImFriends", L"IImSearch", L"IIMSEARCHENGINE"}) {
        void* out = nullptr;
        EXPECT_FALSE(qel::pub::FindFacade(&out, name)) << name;
        EXPECT_EQ(out, nullptr) << name;
    }
}

struct Filing {
    const char* name;
    ParamList params;
    std::function<uint32_t(IImUser&)> call;
};

// Each asynchronous operation: an open request filed under the operation's name with the
// arguments as the handler reads them is joined, so the facade files exactly that.
TEST(UserFacade, EveryRequestIsFiledUnderItsNameWithTheArgumentsInOrderAndKind) {
    const wstring a = L"13800000000", b = L"id-code", c = L"123456", d = L"commit", e = L"pwd", f = L"name";
    const Numbers users{5, 6, 7};
    const std::vector<Filing> table = {
        {"SendVerificationCodeForReg", MakeParamList(a),
         [&](IImUser& u) { return u.SendVerificationCodeForReg(a); }},
        {"CheckVerificationCodeForReg", MakeParamList(a, b, c),
         [&](IImUser& u) { return u.CheckVerificationCodeForReg(a, b, c); }},
        {"SetPwdForReg", MakeParamList(a, d, 42u, f, e),
         [&](IImUser& u) { return u.SetPwdForReg(a, d, 42, f, e); }},
        {"UserRegister", MakeParamList(a, d, f, e, b, c),
         [&](IImUser& u) { return u.UserRegister(a, d, f, e, b, c); }},
        {"GetUserInfo", {}, [](IImUser& u) { return u.GetUserInfo(); }},
        {"GetPublicInfo", MakeParamList(5u), [](IImUser& u) { return u.GetPublicInfo(5); }},
        {"GetPublicInfos", MakeParamList(users), [&](IImUser& u) { return u.GetPublicInfos(users); }},
        {"UpdatePassword", MakeParamList(e, f), [&](IImUser& u) { return u.UpdatePassword(e, f); }},
        {"SendVerificationCodeForResetPwd", MakeParamList(a),
         [&](IImUser& u) { return u.SendVerificationCodeForResetPwd(a); }},
        {"CheckVerificationCodeForResetPwd", MakeParamList(a, b, c),
         [&](IImUser& u) { return u.CheckVerificationCodeForResetPwd(a, b, c); }},
        {"ResetPwd", MakeParamList(a, d, 9u, e), [&](IImUser& u) { return u.ResetPwd(a, d, 9, e); }},
        {"EditAvatar", MakeParamList(f), [&](IImUser& u) { return u.EditAvatar(f); }},
        {"ValidatePwdForAccountBinding", MakeParamList(e),
         [&](IImUser& u) { return u.ValidatePwdForAccountBinding(e); }},
        {"SendVerificationCodeForAccountBinding", MakeParamList(a, d),
         [&](IImUser& u) { return u.SendVerificationCodeForAccountBinding(a, d); }},
        {"AccountBinding", MakeParamList(a, c, b), [&](IImUser& u) { return u.AccountBinding(a, c, b); }},
        {"AccountBindingWithDevice", MakeParamList(a, c, b),
         [&](IImUser& u) { return u.AccountBindingWithDevice(a, c, b); }},
        {"GetUserBindingInfo", MakeParamList(8u), [](IImUser& u) { return u.GetUserBindingInfo(8); }},
        {"GetUserBindingInfos", MakeParamList(users),
         [&](IImUser& u) { return u.GetUserBindingInfos(users); }},
    };
    BridgeLog log;
    auto& manager = qel::pub::requestMgr();
    uint32_t id = 71000;
    for (const Filing& row : table) {
        const std::string name = std::string("parlo::service::User::") + row.name;
        manager.AddRequest(++id, row.params, name);
        EXPECT_EQ(row.call(userFacade()), id) << name;
        manager.RemoveRequest(id);
    }
    // Passwords and codes are filed, never logged.
    for (const auto& line : log.lines()) {
        for (const wstring& secret : {e, c, d}) EXPECT_EQ(line.find(secret), wstring::npos) << line;
    }
}

TEST(UserFacade, ANewInformationObjectIsEmptyAndOwnsItsFiveStrings) {
    qel::pub::IPubUserInfo* made = nullptr;
    ASSERT_TRUE(userFacade().CreateUserInfo(&made));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->name(), L"IPubUserInfo");
    auto* info = static_cast<qel::pub::UserInfoImpl*>(made);
    EXPECT_EQ(info->userNumber, 0u);
    EXPECT_EQ(info->sex, parlo::types::Sex::SEX_UNKNOWN);
    qel::kx::istr* texts[] = {info->nickName, info->personalSignature, info->personalIntro,
                              info->homeTelephone, info->birthday};
    qel::kx::str_impl* own[] = {&info->nickNameText, &info->personalSignatureText, &info->personalIntroText,
                                &info->homeTelephoneText, &info->birthdayText};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(texts[i], own[i]) << i;
        EXPECT_STREQ(texts[i]->c_str(), L"") << i;
    }
    // One reference, the caller's.
    EXPECT_EQ(made->add_ref(), 2);
    made->release();
    made->release();

    EXPECT_FALSE(userFacade().CreateUserInfo(nullptr));
}

// What reaches the service is checked in the fixture's round trips; here only the refusal.
TEST(UserFacade, AnEditWithoutAnInformationObjectIsRefusedAndLogged) {
    BridgeLog log;
    EXPECT_EQ(userFacade().EditUserInfo(nullptr), 0u);
    EXPECT_EQ(log.count(L"ParloUserImpl::EditUserInfo(): no information object"), 1);
}

// ---- result handlers

constexpr intptr_t kTextObject = -1;  // lparam is the payload's first object

struct Expected {
    int32_t type;
    int32_t id;
    intptr_t wparam;
    intptr_t lparam;
    wstring text1 = L"";
    wstring text2 = L"";
};

struct Answer {
    const char* operation;
    ParamList params;
    std::function<void(uint32_t)> handle;
    std::vector<Expected> events;
};

template <class R>
std::shared_ptr<R> result(int32_t code, const wchar_t* message = L"") {
    auto made = std::make_shared<R>();
    made->resultcode = code;
    made->resultmsg = message;
    return made;
}

template <class R>
std::shared_ptr<R> with(std::shared_ptr<R> made, const std::function<void(R&)>& fill) {
    fill(*made);
    return made;
}

using H = UserServiceHandler;

TEST(UserHandlers, EachAnswerCompletesItsRequestAndPostsItsEvents) {
    const wstring account = L"13800000000";
    const ParamList one = MakeParamList(account);
    const std::vector<Answer> table = {
        {"SendVerificationCodeForReg",
         one,
         [](uint32_t id) {
             H::OnSendVerificationCodeForReg(
                 id, with<H::VerificationResult>(result<H::VerificationResult>(200),
                                                 [](auto& r) { r.identificationCode = L"ident"; }));
         },
         {{0, 24314, 200, kTextObject, L"ident"}}},
        {"SendVerificationCodeForReg",
         one,
         [](uint32_t id) {
             H::OnSendVerificationCodeForReg(id, result<H::VerificationResult>(1101, L"busy"));
         },
         {{0, 24315, 1101, kTextObject, L"busy"}}},
        {"CheckVerificationCodeForReg",
         MakeParamList(account, wstring(L"i"), wstring(L"v")),
         [](uint32_t id) {
             H::OnCheckVerificationCodeForReg(
                 id, with<H::CheckVerificationResult>(result<H::CheckVerificationResult>(200), [](auto& r) {
                     r.commitKey = L"key";
                     r.userNumber = 31;
                 }));
         },
         {{0, 24316, 200, kTextObject, L"key", L"31"}}},
        {"CheckVerificationCodeForReg",
         MakeParamList(account, wstring(L"i"), wstring(L"v")),
         [](uint32_t id) {
             H::OnCheckVerificationCodeForReg(id, result<H::CheckVerificationResult>(1102, L"bad"));
         },
         {{0, 24317, 1102, kTextObject, L"bad"}}},
        {"SetPwdForReg",
         {},
         [](uint32_t id) {
             H::OnSetPwdForReg(
                 id, with<H::SetPwdResult>(result<H::SetPwdResult>(200), [](auto& r) { r.userNumber = 44; }));
         },
         {{0, 24320, 200, 44}}},
        {"SetPwdForReg",
         {},
         [](uint32_t id) { H::OnSetPwdForReg(id, result<H::SetPwdResult>(500, L"no")); },
         {{0, 24321, 500, kTextObject, L"no"}}},
        {"UserRegister",
         {},
         [](uint32_t id) {
             H::OnUserRegister(id, with<H::RegisterResult>(result<H::RegisterResult>(200),
                                                           [](auto& r) { r.userNumber = 45; }));
         },
         {{0, 24318, 200, 45}}},
        {"UserRegister",
         {},
         [](uint32_t id) { H::OnUserRegister(id, result<H::RegisterResult>(60100, L"x")); },
         {{0, 24319, 60100, kTextObject, L"网络异常"}}},
        {"GetUserInfo",
         {},
         [](uint32_t id) { H::OnGetUserInfo(id, result<H::UserInfoResult>(200)); },
         {{3, 21237, 200, 0}, {0, 24241, 200, 0}}},
        {"GetUserInfo",
         {},
         [](uint32_t id) { H::OnGetUserInfo(id, result<H::UserInfoResult>(404)); },
         {{0, 24242, 404, 0}}},
        {"GetPublicInfo",
         MakeParamList(5u),
         [](uint32_t id) { H::OnGetPublicInfo(id, result<H::PublicInfoResult>(200)); },
         {{3, 21238, 200, 5}}},
        {"GetPublicInfo",
         MakeParamList(5u),
         [](uint32_t id) { H::OnGetPublicInfo(id, result<H::PublicInfoResult>(404)); },
         {{0, 24240, 404, 5}}},
        {"GetPublicInfos",
         MakeParamList(Numbers{5, 6}),
         [](uint32_t id) { H::OnGetPublicInfos(id, result<H::PublicInfosResult>(200)); },
         {}},
        {"EditUserInfo",
         {},
         [](uint32_t id) { H::OnEditUserInfo(id, result<H::BaseResult>(200)); },
         {{3, 21237, 200, 0}, {0, 24249, 200, 0}}},
        {"EditUserInfo",
         {},
         [](uint32_t id) { H::OnEditUserInfo(id, result<H::BaseResult>(400)); },
         {{0, 24250, 400, 0}}},
        {"UpdatePassword",
         {},
         [](uint32_t id) { H::OnUpdatePassword(id, result<H::BaseResult>(200)); },
         {{0, 24372, 200, 0}}},
        {"UpdatePassword",
         {},
         [](uint32_t id) { H::OnUpdatePassword(id, result<H::BaseResult>(1201, L"wrong")); },
         {{0, 24373, 1201, kTextObject, L"wrong"}}},
        {"SendVerificationCodeForResetPwd",
         one,
         [](uint32_t id) {
             H::OnSendVerificationCodeForResetPwd(
                 id, with<H::VerificationResult>(result<H::VerificationResult>(200),
                                                 [](auto& r) { r.identificationCode = L"reset"; }));
         },
         {{0, 24322, 200, kTextObject, L"reset"}}},
        {"SendVerificationCodeForResetPwd",
         one,
         [](uint32_t id) {
             H::OnSendVerificationCodeForResetPwd(id, result<H::VerificationResult>(1103, L"m"));
         },
         {{0, 24323, 1103, kTextObject, L"m"}}},
        {"CheckVerificationCodeForResetPwd",
         {},
         [](uint32_t id) {
             H::OnCheckVerificationCodeForResetPwd(
                 id, with<H::CheckVerificationResult>(result<H::CheckVerificationResult>(200), [](auto& r) {
                     r.commitKey = L"k2";
                     r.userNumber = 7;
                 }));
         },
         {{0, 24324, 200, kTextObject, L"k2", L"7"}}},
        {"CheckVerificationCodeForResetPwd",
         {},
         [](uint32_t id) {
             H::OnCheckVerificationCodeForResetPwd(id, result<H::CheckVerificationResult>(9, L"n"));
         },
         {{0, 24325, 9, kTextObject, L"n"}}},
        {"ResetPwd",
         {},
         [](uint32_t id) { H::OnResetPwd(id, result<H::BaseResult>(200)); },
         {{0, 24326, 200, 0}}},
        {"ResetPwd",
         {},
         [](uint32_t id) { H::OnResetPwd(id, result<H::BaseResult>(8, L"r")); },
         {{0, 24327, 8, kTextObject, L"r"}}},
        {"EditAvatar",
         {},
         [](uint32_t id) { H::OnEditAvatar(id, result<H::BaseResult>(200)); },
         {{3, 21235, 200, 0}}},
        {"EditAvatar", {}, [](uint32_t id) { H::OnEditAvatar(id, result<H::BaseResult>(400)); }, {}},
        {"ValidatePwdForAccountBinding",
         {},
         [](uint32_t id) {
             H::OnValidatePwdForAccountBinding(
                 id, with<H::ValidatePwdResult>(result<H::ValidatePwdResult>(200),
                                                [](auto& r) { r.commitKey = L"ck"; }));
         },
         {{0, 24243, 200, kTextObject, L"ck"}}},
        {"ValidatePwdForAccountBinding",
         {},
         [](uint32_t id) {
             H::OnValidatePwdForAccountBinding(id, result<H::ValidatePwdResult>(1201, L"pw"));
         },
         {{0, 24244, 1201, kTextObject, L"pw"}}},
        {"SendVerificationCodeForAccountBinding",
         {},
         [](uint32_t id) {
             H::OnSendVerificationCodeForAccountBinding(
                 id, with<H::VerificationResult>(result<H::VerificationResult>(200),
                                                 [](auto& r) { r.identificationCode = L"bind"; }));
         },
         {{0, 24245, 200, kTextObject, L"bind"}}},
        {"SendVerificationCodeForAccountBinding",
         {},
         [](uint32_t id) {
             H::OnSendVerificationCodeForAccountBinding(id, result<H::VerificationResult>(3, L"t"));
         },
         {{0, 24246, 3, kTextObject, L"t"}}},
        {"AccountBinding",
         {},
         [](uint32_t id) { H::OnAccountBinding(id, result<H::BaseResult>(200, L"ok")); },
         {{0, 24247, 200, kTextObject, L"ok"}}},
        {"AccountBindingWithDevice",
         {},
         [](uint32_t id) { H::OnAccountBindingWithDevice(id, result<H::BaseResult>(4, L"d")); },
         {{0, 24248, 4, kTextObject, L"d"}}},
        {"GetUserBindingInfo",
         MakeParamList(8u),
         [](uint32_t id) { H::OnGetUserBindingInfo(id, result<H::UserBindingInfoResult>(200)); },
         {{0, 24309, 200, 8}}},
        {"GetUserBindingInfo",
         MakeParamList(8u),
         [](uint32_t id) { H::OnGetUserBindingInfo(id, result<H::UserBindingInfoResult>(5)); },
         {{0, 24310, 5, 8}}},
        {"GetUserBindingInfos",
         MakeParamList(Numbers{8}),
         [](uint32_t id) { H::OnGetUserBindingInfos(id, result<H::UserBindingInfosResult>(200)); },
         {{0, 24309, 200, 0}}},
    };
    auto& manager = qel::pub::requestMgr();
    uint32_t id = 72000;
    for (const Answer& row : table) {
        SCOPED_TRACE(row.operation);
        EventRecorder recorder;
        manager.AddRequest(++id, row.params, std::string("parlo::service::User::") + row.operation);
        row.handle(id);
        EXPECT_EQ(manager.GetRequest(id), nullptr);
        const auto events = recorder.events();
        ASSERT_EQ(events.size(), row.events.size());
        for (size_t i = 0; i < events.size(); ++i) {
            const Expected& want = row.events[i];
            EXPECT_EQ(events[i].type, want.type) << i;
            EXPECT_EQ(events[i].id, want.id) << i;
            EXPECT_EQ(events[i].wparam, want.wparam) << i;
            if (want.lparam == kTextObject) {
                ASSERT_NE(events[i].obj1, nullptr) << i;
                EXPECT_EQ(events[i].lparam, reinterpret_cast<intptr_t>(events[i].obj1)) << i;
                EXPECT_EQ(textOf(events[i].obj1), want.text1) << i;
            } else {
                EXPECT_EQ(events[i].lparam, want.lparam) << i;
                EXPECT_EQ(events[i].obj1, nullptr) << i;
            }
            EXPECT_EQ(textOf(events[i].obj2), want.text2) << i;
        }
    }
}

TEST(UserHandlers, AnAnswerToAnUnfiledRequestPostsNothingAndNamesItsHandler) {
    BridgeLog log;
    EventRecorder recorder;
    H::OnGetPublicInfo(72999, result<H::PublicInfoResult>(200));
    H::OnUpdatePassword(72998, result<H::BaseResult>(500));
    EXPECT_TRUE(recorder.events().empty());
    EXPECT_EQ(log.count(L"UserServiceHandler::OnGetPublicInfo(): reqid 72999 is not filed, nothing posted"),
              1);
    EXPECT_EQ(log.count(L"UserServiceHandler::OnUpdatePassword(): reqid 72998 is not filed, nothing posted"),
              1);
}

TEST(UserHandlers, AFailedCodeRequestLogsTheAccountsLengthNotTheAccount) {
    BridgeLog log;
    EventRecorder recorder;
    qel::pub::requestMgr().AddRequest(73001, MakeParamList(wstring(L"someone@example.org")),
                                      "parlo::service::User::SendVerificationCodeForReg");
    H::OnSendVerificationCodeForReg(73001, result<H::VerificationResult>(1101, L"busy"));
    EXPECT_EQ(log.count(L"UserServiceHandler::OnSendVerificationCodeForReg(): failed, account length 19"), 1);
    EXPECT_EQ(log.count(L"someone@example.org"), 0);
}

}  // namespace
}  // namespace svcbridge_test
