// The user service's account requests against the loopback's user service: registration and
// reset before login (compressed only, every argument in the method's order, each step checked
// by the service against what the earlier step answered), the signed-in-only methods refused
// without a connection while signed out, binding and the binding reads when signed in, and the
// secrets kept out of the log.
#include "parlo_clients/user_account_requests.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "clients_test_support.h"
#include "parlo_services/service_center_mgr.h"

namespace clients_test {
namespace {

using namespace std::chrono_literals;
using parlo::manager::serviceCenterMgr;
namespace user = parlo::service::user;
namespace result = parlo::service::result;

// Compared whole with the resultmsg of the records that end with 60010, so it has to match the
// client's text character for character.
const std::wstring notLoggedInText = L"你当前尚未登录, 请先登录后再进行操作!";

// The secrets the tests pass; none of them may reach the log.
const std::string password = "CIPHER-OF-SECRET-PASSWORD";
// Neither password contains the other, so a line found for one of them is not a hit for the other.
const std::string newPassword = "CIPHER-OF-NEW-PASSWORD";
const std::string commitKeyGiven = "COMMIT-KEY-GIVEN";
const std::string verificationGiven = "735291";

// Adds the steps the tests share: running one request to its end, looking at the call the service
// received for it, reading the code it issued, and searching the log for secrets. Tests start
// signed in and call signOut when they need the other state.
class UserAccountRequestsTest : public ClientsTest {
protected:
    // Starts a request and waits for its one record.
    template <class Record, class Start>
    std::shared_ptr<Record> answerOf(Start start) {
        // Lives on this stack frame while the request runs, which is why the method waits for the
        // request to settle before it reads the list and returns.
        Deliveries delivered;
        const std::uint32_t reqid = start(delivered.callback());
        EXPECT_NE(reqid, 0u);
        EXPECT_TRUE(settled(reqid));
        // Exactly one: a request that delivered twice by the time it settled fails here, as does
        // one that delivered nothing.
        EXPECT_EQ(delivered.list().size(), 1u);
        // EXPECT_EQ does not stop the method, and front() on an empty list is undefined. The null
        // result is caught by the caller's ASSERT_TRUE.
        if (delivered.list().empty()) return nullptr;
        EXPECT_EQ(delivered.list().front().reqid, reqid);
        // The cast is not checked at run time, so Record must be the type the request delivers or
        // a base of it. Callers that read just the code and message ask for BaseResult.
        return std::static_pointer_cast<Record>(delivered.list().front().result);
    }

    // The latest call the service received, which must be of `method`.
    loopback::RpcCall latestCall(const std::string& method) const {
        const auto calls = service().calls();
        EXPECT_FALSE(calls.empty());
        // The expectation above only records the failure, so back() still has to be kept from an
        // empty list. The caller then compares against a default call.
        if (calls.empty()) return {};
        // A call of another method is reported but still returned, so the caller's own checks run
        // as well.
        EXPECT_EQ(calls.back().method, method);
        return calls.back();
    }

    // Searches the lines captured so far, so tests call it last, once every request that carries a
    // secret has finished.
    void expectNoSecretLogged(const std::vector<std::string>& secrets) const {
        for (const auto& secret : secrets) {
            SCOPED_TRACE(secret);
            EXPECT_TRUE(linesWith(secret).empty());
        }
    }

    // The verification code the service issued last, as the user would type it.
    static loopback::IssuedCode lastIssued() {
        // Gives the newest code, so it has to be read after the request that issues it and before
        // another one does. With none issued, the test is marked failed and gets an empty pair.
        const auto issued = desk().issued();
        EXPECT_FALSE(issued.empty());
        return issued.empty() ? loopback::IssuedCode{} : issued.back();
    }
};

// Checks what reaches the service and the log, not whether a step succeeds: the keys and codes are
// made up, so the result code only has to differ from 60010, the answer for not being logged in.
TEST_F(UserAccountRequestsTest, SignedOutTheNoLoginMethodsGoCompressedOnlyWithEveryArgumentInOrder) {
    signOut();
    // Both strings are matched as a whole, so a changed order, name or separator fails the case.
    struct Case {
        const char* method;
        std::function<std::uint32_t(parlo::service::ResultCallback)> start;
        std::string arguments;  // as the service received them
        std::string logged;     // the doService line after " reqid=<n>,"
    };
    // Each logged text begins with a space and ends with a comma because it is joined directly to
    // " reqid=<n>,". Commit key, password and verification code have no entry there, not even a
    // length.
    const std::vector<Case> cases = {
        {"sendVerificationCodeForReg",
         [](auto cb) {
             return serviceCenterMgr.doService<user::SendVerificationCodeForReg>(
                 cb, std::string("13800000001"), std::string("ci"), std::string("sid"));
         },
         "account=13800000001,clientInfo=ci,sid=sid", " account.size()=11, clientInfo.size()=2, sid=sid,"},
        {"checkVerificationCodeForReg",
         [](auto cb) {
             // The two codes are treated differently in the log: "ID-9" shows up as
             // identificationCode.size()=4, while the verification code is missing altogether.
             return serviceCenterMgr.doService<user::CheckVerificationCodeForReg>(
                 cb, std::string("13800000001"), std::string("ci"), std::string("ID-9"), verificationGiven);
         },
         "account=13800000001,clientInfo=ci,identificationCode=ID-9,verificationCode=" + verificationGiven,
         " account.size()=11, clientInfo.size()=2, identificationCode.size()=4,"},
        {"setPwdForReg",
         [](auto cb) {
             // Ten arguments are sent but eight are logged, the commit key and the password being
             // left out. userNumber and sid appear by value, the other six by length.
             return serviceCenterMgr.doService<user::SetPwdForReg>(
                 cb, std::string("13800000001"), std::string("ci"), commitKeyGiven, 70009u,
                 std::string("Ann"), password, std::string("sid"), std::string("dn"), std::string("dv"),
                 std::string("dm"));
         },
         "account=13800000001,clientInfo=ci,commitKey=" + commitKeyGiven +
             ",userNumber=70009,userName=Ann,password=" + password +
             ",sid=sid,deviceName=dn,deviceVendor=dv,deviceModel=dm",
         " account.size()=11, clientInfo.size()=2, userNumber=70009, userName.size()=3, sid=sid, deviceName.size()=2, "
         "deviceVendor.size()=2, deviceModel.size()=2,"},
        {"userRegister",
         [](auto cb) {
             // Carries the commit key and the code pair in a single call. Of its eight arguments,
             // five are logged.
             return serviceCenterMgr.doService<user::UserRegister>(
                 cb, std::string("13800000001"), std::string("ci"), commitKeyGiven, std::string("Ann"),
                 password, std::string("ID-9"), verificationGiven, std::string("sid"));
         },
         "account=13800000001,clientInfo=ci,commitKey=" + commitKeyGiven + ",userName=Ann,password=" +
             password + ",identificationCode=ID-9,verificationCode=" + verificationGiven + ",sid=sid",
         " account.size()=11, clientInfo.size()=2, userName.size()=3, identificationCode.size()=4, sid=sid,"},
        {"sendVerificationCodeForResetPwd",
         [](auto cb) {
             // Takes no sid, unlike the registration method that sends a code.
             return serviceCenterMgr.doService<user::SendVerificationCodeForResetPwd>(
                 cb, std::string("13800000001"), std::string("ci"));
         },
         "account=13800000001,clientInfo=ci", " account.size()=11, clientInfo.size()=2,"},
        {"checkVerificationCodeForResetPwd",
         [](auto cb) {
             return serviceCenterMgr.doService<user::CheckVerificationCodeForResetPwd>(
                 cb, std::string("13800000001"), std::string("ci"), std::string("ID-9"), verificationGiven);
         },
         "account=13800000001,clientInfo=ci,identificationCode=ID-9,verificationCode=" + verificationGiven,
         " account.size()=11, clientInfo.size()=2, identificationCode.size()=4,"},
        {"resetPwd",
         [](auto cb) {
             // Takes neither user name nor sid, so the password directly follows the user number.
             // Both are easy to misplace when copying from SetPwdForReg.
             return serviceCenterMgr.doService<user::ResetPwd>(
                 cb, std::string("13800000001"), std::string("ci"), commitKeyGiven, 70009u, password,
                 std::string("dn"), std::string("dv"), std::string("dm"));
         },
         "account=13800000001,clientInfo=ci,commitKey=" + commitKeyGiven +
             ",userNumber=70009,password=" + password + ",deviceName=dn,deviceVendor=dv,deviceModel=dm",
         " account.size()=11, clientInfo.size()=2, userNumber=70009, deviceName.size()=2, deviceVendor.size()=2, deviceModel.size()=2,"},
        {"userAuthentication",
         [](auto cb) {
             // The first argument is an identity number rather than an account; its 18 characters
             // are what the log line must count.
             return serviceCenterMgr.doService<user::UserAuthentication>(
                 cb, std::string("110101199001011234"), std::string("ci"));
         },
         "identificationNumber=110101199001011234,clientInfo=ci",
         " identificationNumber.size()=18, clientInfo.size()=2,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        Deliveries delivered;
        // Does not go through answerOf, because the reqid is needed below to find the log line of
        // this very request.
        const std::uint32_t reqid = c.start(delivered.callback());
        // Fatal, since the lines below call front() on the list.
        ASSERT_TRUE(delivered.waitFor(1));
        EXPECT_EQ(delivered.list().front().reqid, reqid);
        EXPECT_NE(delivered.list().front().result->resultcode, 60010);
        // Requests run one at a time, so the latest call belongs to this case.
        const auto call = latestCall(c.method);
        EXPECT_FALSE(call.encrypted);
        // Each method occurs once in the table, so index 0 is this case's call. If none was
        // stored, at() throws and the test fails.
        EXPECT_EQ(store().calls_of(c.method).at(0).arguments, c.arguments);
        // The comma after the number keeps reqid 5 from matching 51. Exactly one line may hold the
        // full text.
        EXPECT_EQ(linesWith(" reqid=" + std::to_string(reqid) + "," + c.logged).size(), 1u);
    }
    expectNoSecretLogged({password, commitKeyGiven, verificationGiven});
}

// Each step uses what the one before it answered: the issued code pair buys a commit key and user
// number, and those two allow the password to be set.
TEST_F(UserAccountRequestsTest, RegistrationInThreeStepsCarriesTheCodeCommitKeyAndUserNumberForward) {
    signOut();
    // Taken after signing out, so calls made up to here are not counted among the three steps.
    const auto callsBefore = service().calls().size();
    const std::string account = "13800000002";
    const auto sent = answerOf<result::VerificationResult>([&](auto cb) {
        return serviceCenterMgr.doService<user::SendVerificationCodeForReg>(cb, account, std::string("ci"),
                                                                            std::string("sid"));
    });
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->resultcode, 200);
    const auto issued = lastIssued();
    // The record holds wide text and the desk narrow text. Copying character by character is
    // enough for plain ASCII codes like these.
    EXPECT_EQ(sent->identificationCode,
              std::wstring(issued.identification_code.begin(), issued.identification_code.end()));

    const auto checked = answerOf<result::CheckVerificationResult>([&](auto cb) {
        return serviceCenterMgr.doService<user::CheckVerificationCodeForReg>(
            cb, account, std::string("ci"), issued.identification_code, issued.verification_code);
    });
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->resultcode, 200);
    // Holds because this is the first number the desk hands out in the test; an earlier
    // registration here would shift it.
    EXPECT_EQ(checked->userNumber, loopback::RegistrationDesk::first_user_number);
    // An empty key would make both the next step and the closing search for it in the log
    // meaningless.
    ASSERT_FALSE(checked->commitKey.empty());
    // Narrows each character on its own, which keeps the key intact as long as it is ASCII.
    const std::string commitKey(checked->commitKey.begin(), checked->commitKey.end());

    const auto set = answerOf<result::SetPwdResult>([&](auto cb) {
        return serviceCenterMgr.doService<user::SetPwdForReg>(
            cb, account, std::string("ci"), commitKey, checked->userNumber, std::string("Ann"), password,
            std::string("sid"), std::string("dn"), std::string("dv"), std::string("dm"));
    });
    ASSERT_TRUE(set);
    EXPECT_EQ(set->resultcode, 200);
    EXPECT_EQ(set->userNumber, checked->userNumber);

    const auto passwords = registration().passwords();
    // The first two steps store no password, so the single entry comes from SetPwdForReg.
    ASSERT_EQ(passwords.size(), 1u);
    EXPECT_EQ(passwords[0].account, account);
    EXPECT_EQ(passwords[0].user_number, checked->userNumber);
    EXPECT_EQ(passwords[0].password, password);  // sent as given: the caller encrypted it
    const auto calls = service().calls();
    // Three steps, three calls: a repeated or extra call fails here. The assertion also keeps the
    // iterator below within the list.
    ASSERT_EQ(calls.size(), callsBefore + 3);
    for (auto call = calls.begin() + callsBefore; call != calls.end(); ++call)
        EXPECT_FALSE(call->encrypted) << call->method;
    // The identification code is not in this list: it is not among the secrets, and its length is
    // logged.
    expectNoSecretLogged({password, commitKey, issued.verification_code});
}

// A wrong code is tried between sending and checking, and the right one must still work
// afterwards, so the failed try does not use up the issued pair.
TEST_F(UserAccountRequestsTest, ResetInThreeStepsAndAWrongCodeDeliversTheServiceCodeWithEmptyData) {
    signOut();
    loopback::SignInAccount known;
    // The account has to be known to the desk before the first step; its user id 4242 is the
    // number the successful check must deliver.
    known.account = "ann";
    known.session.user_id = 4242;
    desk().add(known);

    const auto sent = answerOf<result::VerificationResult>([&](auto cb) {
        return serviceCenterMgr.doService<user::SendVerificationCodeForResetPwd>(cb, std::string("ann"),
                                                                                 std::string("ci"));
    });
    ASSERT_TRUE(sent);
    const auto issued = lastIssued();

    // Sends the real identification code with a false verification code, so the refusal can come
    // only from the latter.
    const auto wrong = answerOf<result::CheckVerificationResult>([&](auto cb) {
        return serviceCenterMgr.doService<user::CheckVerificationCodeForResetPwd>(
            cb, std::string("ann"), std::string("ci"), issued.identification_code, std::string("000000"));
    });
    ASSERT_TRUE(wrong);
    // The service's own code is passed on unchanged, and the fields it did not fill are delivered
    // as an empty key and zero.
    EXPECT_EQ(wrong->resultcode, 406);
    EXPECT_EQ(wrong->commitKey, L"");
    EXPECT_EQ(wrong->userNumber, 0u);

    const auto checked = answerOf<result::CheckVerificationResult>([&](auto cb) {
        return serviceCenterMgr.doService<user::CheckVerificationCodeForResetPwd>(
            cb, std::string("ann"), std::string("ci"), issued.identification_code, issued.verification_code);
    });
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->resultcode, 200);
    EXPECT_EQ(checked->userNumber, 4242u);
    const std::string commitKey(checked->commitKey.begin(), checked->commitKey.end());

    const auto reset = answerOf<result::BaseResult>([&](auto cb) {
        // 4242 is the number the check above has just confirmed, paired with the key granted in
        // the same answer.
        return serviceCenterMgr.doService<user::ResetPwd>(cb, std::string("ann"), std::string("ci"),
                                                          commitKey, 4242u, newPassword, std::string("dn"),
                                                          std::string("dv"), std::string("dm"));
    });
    ASSERT_TRUE(reset);
    EXPECT_EQ(reset->resultcode, 200);
    // One entry in all: the refused check and the two other steps stored nothing.
    ASSERT_EQ(registration().passwords().size(), 1u);
    EXPECT_EQ(registration().passwords()[0].password, newPassword);
    expectNoSecretLogged({newPassword, commitKey, issued.verification_code});
}

// Both requests reach the service and are refused there, so the reply has no user number to give.
// The record must then hold zero rather than an unset value or the number that was sent.
TEST_F(UserAccountRequestsTest, AUserNumberLeftOutOfTheReplyDeliversZeroWithTheServiceCode) {
    signOut();
    struct Case {
        const char* name;
        std::function<std::shared_ptr<result::BaseResult>()> run;
        // Reads the number from the concrete record, because BaseResult is all that run returns.
        // The cast in each entry must name the type its run asks answerOf for.
        std::function<std::uint32_t(const result::BaseResult&)> userNumber;
    };
    const std::vector<Case> cases = {
        {"SetPwdForReg with a key never granted",
         [this]() -> std::shared_ptr<result::BaseResult> {
             // 70001 is passed in on purpose: a delivered zero then shows that the request's own
             // number is not echoed back.
             return answerOf<result::SetPwdResult>([](auto cb) {
                 return serviceCenterMgr.doService<user::SetPwdForReg>(
                     cb, std::string("13800000003"), std::string("ci"), commitKeyGiven, 70001u,
                     std::string("Bo"), password, std::string("sid"), std::string("dn"), std::string("dv"),
                     std::string("dm"));
             });
         },
         [](const result::BaseResult& r) { return static_cast<const result::SetPwdResult&>(r).userNumber; }},
        {"UserRegister with a wrong code",
         [this]() -> std::shared_ptr<result::BaseResult> {
             // No code has been issued in this test, so the given pair cannot match one.
             return answerOf<result::RegisterResult>([](auto cb) {
                 return serviceCenterMgr.doService<user::UserRegister>(
                     cb, std::string("13800000003"), std::string("ci"), commitKeyGiven, std::string("Bo"),
                     password, std::string("ID-1"), verificationGiven, std::string("sid"));
             });
         },
         [](const result::BaseResult& r) {
             return static_cast<const result::RegisterResult&>(r).userNumber;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto record = c.run();
        ASSERT_TRUE(record);
        EXPECT_NE(record->resultcode, 200);
        // 60010 would mean the client had ended the request itself and the service had never been
        // asked.
        EXPECT_NE(record->resultcode, 60010);
        EXPECT_EQ(c.userNumber(*record), 0u);
    }
    // Checked once after the loop, so it covers both refused requests.
    EXPECT_TRUE(registration().passwords().empty());
}

// Seven methods that need a login are started without one. Each still gets a reqid and delivers
// one record, but the client ends it itself.
TEST_F(UserAccountRequestsTest, SignedOutThePasswordChangeAndTheBindingMethodsEndNotLoggedInWithNothingSent) {
    signOut();
    // One record type serves all entries, since just the code and message of the base are read.
    const std::vector<std::pair<const char*, std::function<std::uint32_t(parlo::service::ResultCallback)>>>
        cases = {
            {"UpdatePassword",
             [](auto cb) {
                 return serviceCenterMgr.doService<user::UpdatePassword>(cb, password, newPassword);
             }},
            {"ValidatePwdForAccountBinding",
             [](auto cb) {
                 return serviceCenterMgr.doService<user::ValidatePwdForAccountBinding>(cb, password);
             }},
            {"SendVerificationCodeForAccountBinding",
             [](auto cb) {
                 return serviceCenterMgr.doService<user::SendVerificationCodeForAccountBinding>(
                     cb, std::string("a@b"), commitKeyGiven);
             }},
            {"AccountBinding",
             [](auto cb) {
                 return serviceCenterMgr.doService<user::AccountBinding>(
                     cb, std::string("a@b"), verificationGiven, std::string("ID-1"));
             }},
            {"AccountBindingWithDevice",
             [](auto cb) {
                 return serviceCenterMgr.doService<user::AccountBindingWithDevice>(
                     cb, std::string("a@b"), verificationGiven, std::string("ID-1"), std::string("dn"),
                     std::string("dv"), std::string("dm"), std::string("ci"));
             }},
            {"GetUserBindingInfo",
             [](auto cb) { return serviceCenterMgr.doService<user::GetUserBindingInfo>(cb, 7u); }},
            {"GetUserBindingInfos",
             [](auto cb) {
                 return serviceCenterMgr.doService<user::GetUserBindingInfos>(cb, std::vector<int>{7, 8});
             }},
        };
    // Taken after signOut, so that what signing out may send is not mistaken for a call of these
    // methods.
    const auto callsBefore = service().calls().size();
    for (const auto& [name, start] : cases) {
        SCOPED_TRACE(name);
        const auto record = answerOf<result::BaseResult>(start);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->resultcode, 60010);
        EXPECT_EQ(record->resultmsg, notLoggedInText);
    }
    // Compared after all seven have settled, so a call from any of them would show.
    EXPECT_EQ(service().calls().size(), callsBefore);
    // The arguments are secrets even when nothing is sent, so the refusal path has to keep them
    // out of the log as well.
    expectNoSecretLogged({password, newPassword, commitKeyGiven, verificationGiven});
}

// The password is traded for a commit key, the key for a code, and the code for the binding. A try
// with a wrong code comes before the last step.
TEST_F(UserAccountRequestsTest, SignedInBindingRunsInThreeEncryptedStepsAndAWrongCodeIsRefused) {
    const auto callsBefore = service().calls().size();
    const auto validated = answerOf<result::ValidatePwdResult>(
        [](auto cb) { return serviceCenterMgr.doService<user::ValidatePwdForAccountBinding>(cb, password); });
    ASSERT_TRUE(validated);
    EXPECT_EQ(validated->resultcode, 200);
    // The key arrives as wide text but is sent as narrow text; the copy is exact for ASCII.
    const std::string commitKey(validated->commitKey.begin(), validated->commitKey.end());
    ASSERT_FALSE(commitKey.empty());

    const auto sent = answerOf<result::VerificationResult>([&](auto cb) {
        return serviceCenterMgr.doService<user::SendVerificationCodeForAccountBinding>(cb, std::string("a@b"),
                                                                                       commitKey);
    });
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->resultcode, 200);
    // Read before the refused try and used for both attempts, so the second differs from the first
    // in its verification code and not in the pair's origin.
    const auto issued = lastIssued();
    EXPECT_EQ(sent->identificationCode,
              std::wstring(issued.identification_code.begin(), issued.identification_code.end()));

    const auto refused = answerOf<result::BaseResult>([&](auto cb) {
        // The binding methods take the verification code first and the identification code second,
        // the reverse of the registration and reset checks. Both are strings, so a swap still
        // compiles.
        return serviceCenterMgr.doService<user::AccountBinding>(cb, std::string("a@b"), std::string("000000"),
                                                                issued.identification_code);
    });
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->resultcode, 406);

    const auto bound = answerOf<result::BaseResult>([&](auto cb) {
        return serviceCenterMgr.doService<user::AccountBindingWithDevice>(
            cb, std::string("a@b"), issued.verification_code, issued.identification_code, std::string("dn"),
            std::string("dv"), std::string("dm"), std::string("ci"));
    });
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound->resultcode, 200);
    // The refused try went through accountBinding, so index 0 here is the successful request. The
    // full text pins the order, with clientInfo last.
    EXPECT_EQ(store().calls_of("accountBindingWithDevice").at(0).arguments,
              "account=a@b,verificationCode=" + issued.verification_code + ",identificationCode=" +
                  issued.identification_code + ",deviceName=dn,deviceVendor=dv,deviceModel=dm,clientInfo=ci");

    const auto calls = service().calls();
    // Four calls for three steps: the refused attempt was sent to the service too.
    ASSERT_EQ(calls.size(), callsBefore + 4);
    // Skips the calls made before the test's first step and names the method of any that went out
    // unencrypted.
    for (auto call = calls.begin() + callsBefore; call != calls.end(); ++call)
        EXPECT_TRUE(call->encrypted) << call->method;
    expectNoSecretLogged({password, commitKey, issued.verification_code});
}

TEST_F(UserAccountRequestsTest, BindingReadsDeliverTheServiceAnswerAsItCame) {
    loopback::user_rpc::UserBindingInfo seven;
    seven.userNumber = 7;
    // The Thrift setters also mark the field as present, so the service can tell a bound mobile or
    // e-mail from one left out, as both are for eight.
    seven.__set_mobile("13900000007");
    seven.__set_email("seven@example.org");
    loopback::user_rpc::UserBindingInfo eight;  // nothing bound
    eight.userNumber = 8;
    loopback::store_user_binding(store(), seven);
    loopback::store_user_binding(store(), eight);

    // Asks for the user with both fields bound, so each must come through as wide text.
    const auto one = answerOf<result::UserBindingInfoResult>(
        [](auto cb) { return serviceCenterMgr.doService<user::GetUserBindingInfo>(cb, 7u); });
    ASSERT_TRUE(one);
    EXPECT_EQ(one->resultcode, 200);
    EXPECT_EQ(one->result.userNumber, 7u);
    EXPECT_EQ(one->result.mobile, L"13900000007");
    EXPECT_EQ(one->result.email, L"seven@example.org");

    struct Case {
        std::vector<int> asked;
        std::vector<std::uint32_t> answered;
    };
    // In the first case {8, 7, 8, 99} must give {8, 7, 8}: the client neither sorts nor removes
    // repeats, and a shorter answer than the question is accepted.
    const std::vector<Case> cases = {
        {{8, 7, 8, 99}, {8, 7, 8}},  // repeats kept, the unknown number left out by the service
        {{}, {}},                    // an empty list is still sent
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked.size());
        Deliveries delivered;
        const auto reqid =
            serviceCenterMgr.doService<user::GetUserBindingInfos>(delivered.callback(), c.asked);
        ASSERT_TRUE(delivered.waitFor(1));
        // The reference stays usable through the loop body because delivered still shares
        // ownership of the record.
        const auto& record =
            static_cast<const result::UserBindingInfosResult&>(*delivered.list().front().result);
        EXPECT_EQ(record.resultcode, 200);
        std::vector<std::uint32_t> numbers;
        for (const auto& info : record.result) numbers.push_back(info.userNumber);
        EXPECT_EQ(numbers, c.answered);
        // The first entry is user 8, who has no mobile; the missing field must read as empty text.
        // The guard skips the case with an empty answer, where front() would be undefined.
        if (!record.result.empty()) {
            EXPECT_EQ(record.result.front().mobile, L"");
        }
        EXPECT_EQ(latestCall("getUserBindingInfos").encrypted, true);
        // Only the reqid: the numbers stay out of the line.
        const auto lines = linesWith(" reqid=" + std::to_string(reqid) + ",",
                                     "parlo::service::user::GetUserBindingInfos::doService");
        // Fatal because lines[0] is read next. The search is narrowed to doService, so other lines
        // with the same reqid do not count.
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].message.find("reqUserNumbers"), std::string::npos);
    }
}

// The counterpart of the refusal when signed out: the same request now reaches the service, with
// the old password first.
TEST_F(UserAccountRequestsTest, SignedInThePasswordChangeIsSentEncryptedWithBothPasswordsUnlogged) {
    const auto changed = answerOf<result::BaseResult>(
        [](auto cb) { return serviceCenterMgr.doService<user::UpdatePassword>(cb, password, newPassword); });
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->resultcode, 200);
    EXPECT_TRUE(latestCall("updatePassword").encrypted);
    // Passwords arrive exactly as the caller gave them, under the service's argument names; the
    // encryption checked above applies to the call as a whole.
    EXPECT_EQ(store().calls_of("updatePassword").at(0).arguments,
              "originalpwd=" + password + ",newpwd=" + newPassword);
    expectNoSecretLogged({password, newPassword});
}

}  // namespace
}  // namespace clients_test
