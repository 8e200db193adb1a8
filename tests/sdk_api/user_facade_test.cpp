// The user facade against the loopback's user service: what each function sends, with the values
// the SDK adds and the passwords encrypted, which calls need a login, and the Block reads.

#include <functional>
#include <gtest/gtest.h>
#include <list>
#include <memory>
#include <mutex>
#include <parlo/service/user.h>
#include <string>
#include <vector>

#include "clients_test_support.h"
#include "parlo_api/encrypt_password.h"
#include "parlo_base/account_mgr.h"
#include "parlo_base/config_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_tables/t_user_info.h"

namespace clients_test {
namespace {

using namespace std::chrono_literals;
using parlo::manager::accountMgr;
using parlo::manager::configMgr;
using parlo::manager::serviceCenterMgr;
using parlo::service::encryptPassword;
using parlo::service::User;
namespace result = parlo::service::result;

const std::uint32_t ownUser = processUser(800000);

// Facade callbacks are plain functions: each files its result with the test's deliveries.
std::mutex sinkMutex;
parlo::service::ResultCallback sink;

template <class R>
void toSink(std::uint32_t reqid, std::shared_ptr<R> record) {
    parlo::service::ResultCallback target;
    {
        std::lock_guard lock(sinkMutex);
        target = sink;
    }
    if (target) target(reqid, std::move(record));
}

class UserFacadeTest : public ClientsTest {
protected:
    void SetUp() override {
        ClientsTest::SetUp();
        openContactsDatabase(ownUser);
        accountMgr.setOwnProfileLoaded(false);
        std::lock_guard lock(sinkMutex);
        sink = deliveries.callback();
    }

    void TearDown() override {
        {
            std::lock_guard lock(sinkMutex);
            sink = nullptr;
        }
        removeContactsDatabase(ownUser);
        accountMgr.setOwnProfileLoaded(false);
        ClientsTest::TearDown();
    }

    // The values the SDK adds, as the service receives them.
    static std::string added(const std::string& text) {
        std::string out = text;
        const std::pair<std::string, std::string> values[] = {
            {"<ci>", accountMgr.getClientInfo()},  {"<dn>", configMgr.getDeviceName()},
            {"<dv>", configMgr.getDeviceVendor()}, {"<dm>", configMgr.getDeviceModel()},
            {"<own>", std::to_string(ownUser)},
        };
        for (const auto& [name, value] : values)
            for (auto at = out.find(name); at != std::string::npos; at = out.find(name, at + value.size()))
                out.replace(at, name.size(), value);
        return out;
    }

    // Starts `start` and waits until its one result has been delivered and it left the centre.
    std::uint32_t runToEnd(const std::function<std::uint32_t()>& start) {
        deliveries.clear();
        const std::uint32_t reqid = start();
        EXPECT_NE(reqid, 0u);
        EXPECT_TRUE(deliveries.waitFor(1));
        EXPECT_TRUE(eventually([reqid] { return !serviceCenterMgr.exists(reqid); }));
        return reqid;
    }
};

// Held apart from the table: passwords of several lengths and keys that are cut or filled.
const std::wstring kPassword = L"plain-password";
const std::wstring kNewPassword = L"new-plain-password-17";
const std::wstring kCommitKey = L"commit-key-longer-than-16";

TEST_F(UserFacadeTest, EachFunctionSendsItsFieldsInOrderWithWhatTheSdkAdds) {
    const std::string privateKey = accountMgr.getPrivateKey();
    const std::string underCommitKey = encryptPassword(kCommitKey, kPassword);
    const struct {
        const char* method;
        std::function<std::uint32_t()> start;
        std::string arguments;
    } cases[] = {
        {"sendVerificationCodeForReg",
         [] { return User::SendVerificationCodeForReg(L"13800000001", toSink); },
         "account=13800000001,clientInfo=<ci>,sid=sid"},
        {"checkVerificationCodeForReg",
         [] { return User::CheckVerificationCodeForReg(L"13800000001", L"ID-1", L"123456", toSink); },
         "account=13800000001,clientInfo=<ci>,identificationCode=ID-1,verificationCode=123456"},
        {"setPwdForReg",
         [] { return User::SetPwdForReg(L"13800000001", kCommitKey, 70009, L"Änne", kPassword, toSink); },
         "account=13800000001,clientInfo=<ci>,commitKey=commit-key-longer-than-16,userNumber=70009,"
         "userName=Änne,password=" +
             underCommitKey + ",sid=sid,deviceName=<dn>,deviceVendor=<dv>,deviceModel=<dm>"},
        {"userRegister",
         [] {
             return User::UserRegister(L"13800000001", kCommitKey, L"Ann", kPassword, L"ID-1", L"123456",
                                       toSink);
         },
         "account=13800000001,clientInfo=<ci>,commitKey=commit-key-longer-than-16,userName=Ann,password=" +
             underCommitKey + ",identificationCode=ID-1,verificationCode=123456,sid=sid"},
        {"sendVerificationCodeForResetPwd",
         [] { return User::SendVerificationCodeForResetPwd(L"ann", toSink); }, "account=ann,clientInfo=<ci>"},
        {"checkVerificationCodeForResetPwd",
         [] { return User::CheckVerificationCodeForResetPwd(L"ann", L"ID-2", L"654321", toSink); },
         "account=ann,clientInfo=<ci>,identificationCode=ID-2,verificationCode=654321"},
        {"resetPwd", [] { return User::ResetPwd(L"ann", kCommitKey, 4242, kPassword, toSink); },
         "account=ann,clientInfo=<ci>,commitKey=commit-key-longer-than-16,userNumber=4242,password=" +
             underCommitKey + ",deviceName=<dn>,deviceVendor=<dv>,deviceModel=<dm>"},
        {"updatePassword", [] { return User::UpdatePassword(kPassword, kNewPassword, toSink); },
         "originalpwd=" + encryptPassword(privateKey, "plain-password") +
             ",newpwd=" + encryptPassword(privateKey, "new-plain-password-17")},
        {"validatePwdForAccountBinding", [] { return User::ValidatePwdForAccountBinding(kPassword, toSink); },
         "password=" + encryptPassword(privateKey, "plain-password")},
        {"sendVerificationCodeForAccountBinding",
         [] { return User::SendVerificationCodeForAccountBinding(L"a@b.example", L"CK-1", toSink); },
         "account=a@b.example,commitKey=CK-1"},
        {"accountBinding", [] { return User::AccountBinding(L"a@b.example", L"111222", L"ID-3", toSink); },
         "account=a@b.example,verificationCode=111222,identificationCode=ID-3"},
        {"accountBindingWithDevice",
         [] { return User::AccountBindingWithDevice(L"a@b.example", L"111222", L"ID-3", toSink); },
         "account=a@b.example,verificationCode=111222,identificationCode=ID-3,deviceName=<dn>,deviceVendor=<dv>,"
         "deviceModel=<dm>,clientInfo=<ci>"},
        {"editAvatar", [] { return User::EditAvatar(L"https://img.example/ä.png", toSink); },
         "avatar=https://img.example/ä.png"},
        {"editUserInfo",
         [] {
             return User::EditUserInfo(L"Bea", L"", parlo::types::Sex::SEX_FEMALE, L"020-2", L"", L"hi",
                                       toSink);
         },
         "userNumber=<own>,nickName=Bea,personalSignature=,homeTelephone=020-2,birthday=,personalIntro=hi"},
        {"getUserInfo", [] { return User::GetUserInfo(toSink); }, ""},
        {"getPublicInfo", [] { return User::GetPublicInfo(31, toSink); }, "reqUserNumber=31"},
        {"getPublicInfos",
         [] {
             return User::GetPublicInfos({33, 31, 32}, toSink);
         },
         "reqUserNumbers=33 31 32"},
        {"getUserBindingInfo", [] { return User::GetUserBindingInfo(31, toSink); }, "reqUserNumber=31"},
        {"getUserBindingInfos",
         [] {
             return User::GetUserBindingInfos({33, 31}, toSink);
         },
         "reqUserNumbers=33 31"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        store().clear();
        runToEnd(c.start);
        const auto calls = store().calls_of(c.method);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls.front().arguments, added(c.arguments));
    }
    EXPECT_TRUE(accountMgr.getClientInfo().starts_with("windows^"));
    for (const auto* secret : {"plain-password", "commit-key-longer-than-16", underCommitKey.c_str()})
        EXPECT_TRUE(linesWith(secret).empty()) << secret;
}

TEST_F(UserFacadeTest, SignedOutOnlyTheNoLoginMethodsAreSent) {
    signOut();
    const struct {
        const char* method;
        std::function<std::uint32_t()> start;
        bool sent;
    } cases[] = {
        {"updatePassword", [] { return User::UpdatePassword(kPassword, kNewPassword, toSink); }, false},
        {"validatePwdForAccountBinding", [] { return User::ValidatePwdForAccountBinding(kPassword, toSink); },
         false},
        {"getPublicInfo", [] { return User::GetPublicInfo(31, toSink); }, false},
        {"sendVerificationCodeForReg",
         [] { return User::SendVerificationCodeForReg(L"13800000001", toSink); }, true},
        {"resetPwd", [] { return User::ResetPwd(L"ann", kCommitKey, 4242, kPassword, toSink); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        runToEnd(c.start);
        const auto record = deliveries.only<result::BaseResult>();
        ASSERT_TRUE(record);
        EXPECT_EQ(record->resultcode == 60010, !c.sent);
        EXPECT_EQ(store().calls_of(c.method).size(), c.sent ? 1u : 0u);
    }
}

TEST_F(UserFacadeTest, ANullCallbackStillSendsAndCallsNothing) {
    const std::uint32_t reqid = User::EditAvatar(L"quiet.png", nullptr);
    ASSERT_NE(reqid, 0u);
    ASSERT_TRUE(eventually([] { return store().calls_of("editAvatar").size() == 1; }));
    ASSERT_TRUE(settled(reqid));
    EXPECT_TRUE(deliveries.list().empty());
}

TEST_F(UserFacadeTest, EditsOfTheProfileNeverJoinEvenWithEqualValues) {
    service().set_reply_delay(200ms);
    const auto edit = [] {
        return User::EditUserInfo(L"Bea", L"s", parlo::types::Sex::SEX_MALE, L"t", L"b", L"i", toSink);
    };
    const std::uint32_t first = edit();
    const std::uint32_t second = edit();
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(deliveries.waitFor(2));
    EXPECT_TRUE(eventually([] { return store().calls_of("editUserInfo").size() == 2; }));
}

TEST_F(UserFacadeTest, AnEqualReadWhileOneRunsSharesItsIdAndOneCallGoesOut) {
    service().set_reply_delay(200ms);
    const struct {
        const char* method;
        std::function<std::uint32_t()> first;
        std::function<std::uint32_t()> equal;
    } cases[] = {
        {"getUserInfo", [] { return User::GetUserInfo(toSink); }, [] { return User::GetUserInfo(toSink); }},
        {"getPublicInfos",
         [] {
             return User::GetPublicInfos({31, 32, 33}, toSink);
         },
         [] {
             return User::GetPublicInfos({33, 31, 32}, toSink);
         }},
        {"getUserBindingInfo", [] { return User::GetUserBindingInfo(31, toSink); },
         [] { return User::GetUserBindingInfo(31, toSink); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        store().clear();
        deliveries.clear();
        const std::uint32_t first = c.first();
        ASSERT_NE(first, 0u);
        EXPECT_EQ(c.equal(), first);
        ASSERT_TRUE(deliveries.waitFor(1));
        ASSERT_TRUE(settled(first));
        EXPECT_EQ(deliveries.list().size(), 1u);
        EXPECT_EQ(store().calls_of(c.method).size(), 1u);
    }
}

TEST_F(UserFacadeTest, ResetPwdLogsTheAccountsLengthAndDeviceButNoSecret) {
    runToEnd([] { return User::ResetPwd(L"ann", kCommitKey, 4242, kPassword, toSink); });
    EXPECT_TRUE(linesWith("ann").empty());
    const auto lines = linesWith(" account.size()=3,", "parlo::service::User::ResetPwd");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines.front().message,
              added(" account.size()=3, userId=4242, deviceName=<dn>, deviceVendor=<dv>, "
                    "deviceModel=<dm>,"));
    EXPECT_EQ(lines.front().severity, parlo::log::info);
}

TEST_F(UserFacadeTest, BlockReadsAnswerLocallyAndQueueOnlyWhatTheyMust) {
    const auto callsBefore = store().calls().size();
    capture.clear();
    const auto none = User::GetPublicInfoBlock(0);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->state, 3u);
    EXPECT_FALSE(none->info);
    EXPECT_EQ(linesWith(" getUserPublicInfo failed").size(), 1u);
    const auto empty = User::GetPublicInfosBlock({});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->infos.empty());
    EXPECT_EQ(store().calls().size(), callsBefore);

    // Signed in without an own row: state 3 and one refresh, started before the read returned.
    EXPECT_EQ(backgroundStarts(), 0u);
    const auto own = User::GetUserInfoBlock();
    ASSERT_TRUE(own);
    EXPECT_EQ(own->state, 3u);
    EXPECT_FALSE(own->info);
    EXPECT_EQ(backgroundStarts(), 1u);
    ASSERT_TRUE(eventually([] { return store().calls_of("getUserInfo").size() == 1; }));
    const auto refresh = service().calls().back();
    ASSERT_EQ(refresh.method, "getUserInfo");
    ASSERT_TRUE(settled(static_cast<std::uint32_t>(refresh.seqid)));
    EXPECT_EQ(store().calls().size(), callsBefore + 1);
}

}  // namespace
}  // namespace clients_test
