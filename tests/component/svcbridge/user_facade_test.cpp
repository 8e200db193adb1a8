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

struct UserFiling {
    const char* name;
    ParamList params;
    std::function<uint32_t(IImUser&)> call;
};

// Each asynchronous operation: an open request filed under the operation's name with the
// arguments as the handler reads them is joined, so the facade files exactly that.
TEST(UserFacade, EveryRequestIsFiledUnderItsNameWithTheArgumentsInOrderAndKind) {
    const wstring a = L"13800000000", b = L"id-code", c = L"123456", d = L"commit", e = L"pwd", f = L"name";
    const Numbers users{5, 6, 7};
    const std::vector<UserFiling> table = {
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
    for (const UserFiling& row : table) {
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

// ---- account result handlers (the information handlers are tested over the real global data
// in contact_handlers_test.cpp)

template <class R>
std::shared_ptr<R> userResult(int32_t code, const wchar_t* message = L"") {
    auto made = std::make_shared<R>();
    made->resultcode = code;
    made->resultmsg = message;
    return made;
}

using UserHandler = UserServiceHandler;

// Where an event's text travels: wparam or lparam names it, obj1 or obj2 holds it.
enum class TextAt { none, wparamObj1, lparamObj1, lparamObj2 };

struct AccountAnswer {
    const char* operation;
    ParamList params;
    std::function<void(uint32_t)> answer;
    int32_t event;
    TextAt at;
    const wchar_t* text;
    intptr_t other;  // the number beside the text, or wparam/lparam when there is no text
    intptr_t otherLparam = 0;
};

// The request's arguments as the facade files them; secrets are marked so the log can be
// searched for them.
const wstring kAccount = L"13812345678";
const wstring kCode = L"CODE-4711";
const wstring kKey = L"KEY-SECRET";
const wstring kPassword = L"PW-SECRET";

std::function<void(uint32_t)> verification(void (*handler)(uint32_t,
                                                           std::shared_ptr<UserHandler::VerificationResult>),
                                           int32_t code, const wchar_t* message = L"") {
    return [=](uint32_t id) {
        auto made = userResult<UserHandler::VerificationResult>(code, message);
        made->identificationCode = kCode;
        handler(id, made);
    };
}

std::function<void(uint32_t)> check(void (*handler)(uint32_t,
                                                    std::shared_ptr<UserHandler::CheckVerificationResult>),
                                    int32_t code, const wchar_t* message = L"") {
    return [=](uint32_t id) {
        auto made = userResult<UserHandler::CheckVerificationResult>(code, message);
        made->commitKey = kKey;
        made->userNumber = 31;
        handler(id, made);
    };
}

template <class R>
std::function<void(uint32_t)> numbered(void (*handler)(uint32_t, std::shared_ptr<R>), int32_t code,
                                       const wchar_t* message = L"") {
    return [=](uint32_t id) {
        auto made = userResult<R>(code, message);
        made->userNumber = 44;
        handler(id, made);
    };
}

std::function<void(uint32_t)> plainUserCall(void (*handler)(uint32_t,
                                                            std::shared_ptr<UserHandler::BaseResult>),
                                            int32_t code, const wchar_t* message = L"") {
    return [=](uint32_t id) { handler(id, userResult<UserHandler::BaseResult>(code, message)); };
}

std::function<void(uint32_t)> validated(int32_t code, const wchar_t* message = L"") {
    return [=](uint32_t id) {
        auto made = userResult<UserHandler::ValidatePwdResult>(code, message);
        made->commitKey = kKey;
        UserHandler::OnValidatePwdForAccountBinding(id, made);
    };
}

TEST(AccountHandlers, EachOfTheTwelveAnswersPostsItsEventWithItsTextInItsSlotAndLogsNoSecret) {
    const ParamList account = MakeParamList(kAccount);
    const ParamList checked = MakeParamList(kAccount, kCode, wstring(L"123456"));
    const ParamList setPwd = MakeParamList(kAccount, kKey, 44u, wstring(L"Alice"), kPassword);
    const ParamList reg =
        MakeParamList(kAccount, kKey, wstring(L"Alice"), kPassword, kCode, wstring(L"123456"));
    const ParamList reset = MakeParamList(kAccount, kKey, 44u, kPassword);
    const ParamList update = MakeParamList(kPassword, kPassword + L"2");
    const ParamList validate = MakeParamList(kPassword);
    const ParamList bindCode = MakeParamList(kAccount, kKey);
    const ParamList bind = MakeParamList(kAccount, wstring(L"123456"), kCode);
    const std::vector<AccountAnswer> table = {
        {"SendVerificationCodeForReg", account, verification(UserHandler::OnSendVerificationCodeForReg, 200),
         24314, TextAt::wparamObj1, L"CODE-4711", 0},
        {"SendVerificationCodeForReg", account,
         verification(UserHandler::OnSendVerificationCodeForReg, 1101, L"busy"), 24315, TextAt::lparamObj1,
         L"busy", 1101},
        {"CheckVerificationCodeForReg", checked, check(UserHandler::OnCheckVerificationCodeForReg, 200),
         24316, TextAt::wparamObj1, L"KEY-SECRET", 31},
        {"CheckVerificationCodeForReg", checked,
         check(UserHandler::OnCheckVerificationCodeForReg, 1102, L"bad"), 24317, TextAt::lparamObj1, L"bad",
         1102},
        {"UserRegister", reg, numbered(UserHandler::OnUserRegister, 200), 24318, TextAt::none, nullptr, 44},
        {"UserRegister", reg, numbered(UserHandler::OnUserRegister, 60100, L"x"), 24319, TextAt::lparamObj1,
         L"网络异常", 60100},
        {"SetPwdForReg", setPwd, numbered(UserHandler::OnSetPwdForReg, 200), 24320, TextAt::none, nullptr,
         44},
        {"SetPwdForReg", setPwd, numbered(UserHandler::OnSetPwdForReg, 500, L"no"), 24321, TextAt::lparamObj1,
         L"no", 500},
        {"SendVerificationCodeForResetPwd", account,
         verification(UserHandler::OnSendVerificationCodeForResetPwd, 200), 24322, TextAt::wparamObj1,
         L"CODE-4711", 0},
        {"SendVerificationCodeForResetPwd", account,
         verification(UserHandler::OnSendVerificationCodeForResetPwd, 1103, L"m"), 24323, TextAt::lparamObj1,
         L"m", 1103},
        {"CheckVerificationCodeForResetPwd", checked,
         check(UserHandler::OnCheckVerificationCodeForResetPwd, 200), 24324, TextAt::wparamObj1,
         L"KEY-SECRET", 31},
        {"CheckVerificationCodeForResetPwd", checked,
         check(UserHandler::OnCheckVerificationCodeForResetPwd, 9, L"n"), 24325, TextAt::lparamObj1, L"n", 9},
        {"ResetPwd", reset, plainUserCall(UserHandler::OnResetPwd, 200), 24326, TextAt::none, nullptr, 0},
        {"ResetPwd", reset, plainUserCall(UserHandler::OnResetPwd, 8, L"r"), 24327, TextAt::lparamObj1, L"r",
         8},
        {"UpdatePassword", update, plainUserCall(UserHandler::OnUpdatePassword, 200), 24372, TextAt::none,
         nullptr, 0},
        {"UpdatePassword", update, plainUserCall(UserHandler::OnUpdatePassword, 1201, L"wrong"), 24373,
         TextAt::lparamObj1, L"wrong", 1201},
        {"ValidatePwdForAccountBinding", validate, validated(200), 24243, TextAt::wparamObj1, L"KEY-SECRET",
         0},
        // The failed password check and code steps carry the message alone, in wparam.
        {"ValidatePwdForAccountBinding", validate, validated(1201, L"pw"), 24244, TextAt::wparamObj1, L"pw",
         0},
        {"SendVerificationCodeForAccountBinding", bindCode,
         verification(UserHandler::OnSendVerificationCodeForAccountBinding, 200), 24245, TextAt::wparamObj1,
         L"CODE-4711", 0},
        {"SendVerificationCodeForAccountBinding", bindCode,
         verification(UserHandler::OnSendVerificationCodeForAccountBinding, 3, L"t"), 24246,
         TextAt::wparamObj1, L"t", 0},
        // The two binding results: one id for both outcomes, the text as the second object.
        {"AccountBinding", bind, plainUserCall(UserHandler::OnAccountBinding, 200, L"ok"), 24247,
         TextAt::lparamObj2, L"ok", 200},
        {"AccountBinding", bind, plainUserCall(UserHandler::OnAccountBinding, 1300, L"taken"), 24247,
         TextAt::lparamObj2, L"taken", 1300},
        {"AccountBindingWithDevice", bind, plainUserCall(UserHandler::OnAccountBindingWithDevice, 200, L"ok"),
         24248, TextAt::lparamObj2, L"ok", 200},
        {"AccountBindingWithDevice", bind, plainUserCall(UserHandler::OnAccountBindingWithDevice, 4, L"d"),
         24248, TextAt::lparamObj2, L"d", 4},
    };
    auto& manager = qel::pub::requestMgr();
    uint32_t id = 72000;
    BridgeLog log;
    for (const AccountAnswer& row : table) {
        SCOPED_TRACE(row.operation + std::string(" ") + std::to_string(row.event));
        EventRecorder recorder;
        manager.AddRequest(++id, row.params, std::string("parlo::service::User::") + row.operation);
        row.answer(id);
        EXPECT_EQ(manager.GetRequest(id), nullptr);
        const auto events = recorder.events();
        ASSERT_EQ(events.size(), 1u);
        const PostedEvent& got = events[0];
        EXPECT_EQ(got.type, 0);
        EXPECT_EQ(got.id, row.event);
        const auto raw = [](qel::kx::interface_base* object) { return reinterpret_cast<intptr_t>(object); };
        switch (row.at) {
            case TextAt::none:
                EXPECT_EQ(got.wparam, row.other);
                EXPECT_EQ(got.lparam, 0);
                EXPECT_EQ(got.obj1, nullptr);
                EXPECT_EQ(got.obj2, nullptr);
                break;
            case TextAt::wparamObj1:
                EXPECT_EQ(got.wparam, raw(got.obj1));
                EXPECT_EQ(got.lparam, row.other);
                EXPECT_EQ(textOf(got.obj1), row.text);
                EXPECT_EQ(got.obj2, nullptr);
                break;
            case TextAt::lparamObj1:
                EXPECT_EQ(got.wparam, row.other);
                EXPECT_EQ(got.lparam, raw(got.obj1));
                EXPECT_EQ(textOf(got.obj1), row.text);
                EXPECT_EQ(got.obj2, nullptr);
                break;
            case TextAt::lparamObj2:
                EXPECT_EQ(got.wparam, row.other);
                EXPECT_EQ(got.lparam, raw(got.obj2));
                EXPECT_EQ(textOf(got.obj2), row.text);
                EXPECT_EQ(got.obj1, nullptr);
                break;
        }
    }
    // The registration and reset steps are logged with the account's length, the user name and
    // the user number; no account, code, commit key or password reaches the log.
    EXPECT_EQ(log.count(L"UserServiceHandler::OnSendVerificationCodeForReg(): failed, account length[11]"),
              1);
    EXPECT_EQ(
        log.count(L"UserServiceHandler::OnSetPwdForReg(): success, account length[11], userName[Alice], "
                  L"userNumber[44]"),
        1);
    EXPECT_EQ(log.count(L"UserServiceHandler::OnUserRegister(): failed, account length[11], userName[Alice]"),
              1);
    EXPECT_EQ(log.count(L"UserServiceHandler::OnResetPwd(): success, account length[11], userNumber[44]"), 1);
    for (const wstring& secret : {kAccount, kCode, kKey, kPassword})
        EXPECT_EQ(log.count(secret), 0) << secret;
}

TEST(AccountHandlers, AnAnswerToAnUnfiledRequestPostsNothingAndNamesItsHandler) {
    BridgeLog log;
    EventRecorder recorder;
    UserHandler::OnUpdatePassword(72998, userResult<UserHandler::BaseResult>(500));
    UserHandler::OnSendVerificationCodeForReg(72999, userResult<UserHandler::VerificationResult>(200));
    EXPECT_TRUE(recorder.events().empty());
    EXPECT_EQ(log.count(L"UserServiceHandler::OnUpdatePassword: ptrParams is nullptr!!! reqid: 72998"), 1);
    EXPECT_EQ(
        log.count(L"UserServiceHandler::OnSendVerificationCodeForReg: ptrParams is nullptr!!! reqid: 72999"),
        1);
}

}  // namespace
}  // namespace svcbridge_test
