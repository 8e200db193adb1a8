// Every request class of the clients with a private text argument (an account, which is a mobile
// number or an e-mail address, a mobile number, an identity number, or what a user writes to
// another) keeps its value out of the log from start to completion: its lines give the length.
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "clients_test_support.h"
#include "parlo_clients/authentication.h"
#include "parlo_clients/enter_lifecycle.h"
#include "parlo_clients/enter_membership_commands.h"
#include "parlo_clients/friend_changes.h"
#include "parlo_clients/group_membership.h"
#include "parlo_clients/user_account_requests.h"
#include "parlo_services/service_center_mgr.h"

namespace clients_test {
namespace {

namespace service = parlo::service;

// These must match the names carried by the rows' arguments exactly, since caseOf keeps just the
// names found here. A text argument under another name still gets a marked value, but no line is
// searched for it.
const std::vector<std::string> privateNames = {
    "account", "mobile", "identificationNumber", "applicationContent", "refuseContent", "remark"};

// The value a text argument is given: its name behind a marker, so a line holding it is found.
std::string valueOf(const char* name) {
    // "account" gives "PRIVATE-account", 15 characters, so the log is expected to hold "
    // account.size()=15,". The name inside the value shows which argument a found line belongs to.
    return std::string("PRIVATE-") + name;
}

// Declared without a body because it is used only inside decltype: passing a Request pointer makes
// the compiler convert it to its ServiceRequest<Row> base and so deduce Row. A class without such
// a base does not compile in caseOf.
template <class Row>
Row rowOf(const service::ServiceRequest<Row>*);

// Every argument of the row's method: a text gets valueOf(its name), anything else its zero.
template <class Row, std::size_t... I>
auto argumentsOf(std::index_sequence<I...>) {
    using Arguments = std::remove_cvref_t<decltype(Row::arguments)>;
    const auto one = [](const auto& argument) {
        using Param = typename std::remove_cvref_t<decltype(argument)>::param_type;
        // The branch has to be chosen at compile time, because the two returns have different
        // types and the lambda's return type is deduced anew for each argument type.
        if constexpr (std::is_same_v<Param, std::string>)
            return valueOf(argument.name);
        else
            return Param{};
    };
    static_assert(sizeof...(I) == std::tuple_size_v<Arguments>);
    // The pack expands in index order, so the values stand in the order of the row's arguments,
    // which is the order doService receives them in.
    return std::tuple{one(std::get<I>(Row::arguments))...};
}

// Hides the request type behind a std::function, so that classes with different argument lists fit
// in one array and run through one loop.
struct Case {
    const char* name;
    std::function<std::uint32_t(service::ResultCallback)> start;
    std::vector<std::string> privates;  // the private arguments of the method
};

template <class Request>
Case caseOf(const char* name) {
    using Row = decltype(rowOf(static_cast<Request*>(nullptr)));
    constexpr std::size_t arity = std::tuple_size_v<std::remove_cvref_t<decltype(Row::arguments)>>;
    Case made{name, nullptr, {}};
    // Collects the names of all arguments first; the erase below then keeps the private ones in
    // method order. A row of account and clientInfo ends up with just account.
    std::apply([&](const auto&... argument) { (made.privates.push_back(argument.name), ...); },
               Row::arguments);
    std::erase_if(made.privates, [](const std::string& argument) {
        return std::find(privateNames.begin(), privateNames.end(), argument) == privateNames.end();
    });
    // Captures nothing and builds the arguments afresh on each call, so the Case can be returned
    // by value and started twice, as the test does.
    made.start = [](service::ResultCallback callback) {
        return std::apply(
            [&](const auto&... params) {
                // The login requests take the presence asked for after the method's arguments.
                if constexpr (std::is_same_v<Request, service::authentication::LoginWithAccountPwd> ||
                              std::is_same_v<Request, service::authentication::LoginWithVerificationCode>)
                    return parlo::manager::serviceCenterMgr.doService<Request>(
                        callback, params..., parlo::types::IMStatus::Online);
                else
                    return parlo::manager::serviceCenterMgr.doService<Request>(callback, params...);
            },
            argumentsOf<Row>(std::make_index_sequence<arity>{}));
    };
    return made;
}

using PrivateArgumentsTest = ClientsTest;

TEST_F(PrivateArgumentsTest, NoClassLogsAPrivateArgumentOnlyItsLength) {
    namespace auth = service::authentication;
    namespace user = service::user;
    namespace enter = service::enter;
    namespace friends = service::friends;
    namespace group = service::group;
    // The list is kept by hand: a request class is checked only once it has an entry here.
    const Case cases[] = {
        caseOf<auth::LoginWithAccountPwd>("LoginWithAccountPwd"),
        caseOf<auth::LoginWithVerificationCode>("LoginWithVerificationCode"),
        caseOf<auth::SendVerificationCodeForLogin>("SendVerificationCodeForLogin"),
        caseOf<user::SendVerificationCodeForReg>("SendVerificationCodeForReg"),
        caseOf<user::CheckVerificationCodeForReg>("CheckVerificationCodeForReg"),
        caseOf<user::SetPwdForReg>("SetPwdForReg"),
        caseOf<user::UserRegister>("UserRegister"),
        caseOf<user::SendVerificationCodeForResetPwd>("SendVerificationCodeForResetPwd"),
        caseOf<user::CheckVerificationCodeForResetPwd>("CheckVerificationCodeForResetPwd"),
        caseOf<user::ResetPwd>("ResetPwd"),
        caseOf<user::UserAuthentication>("UserAuthentication"),
        caseOf<user::SendVerificationCodeForAccountBinding>("SendVerificationCodeForAccountBinding"),
        caseOf<user::AccountBinding>("AccountBinding"),
        caseOf<user::AccountBindingWithDevice>("AccountBindingWithDevice"),
        caseOf<enter::InviteUserJoinEnter>("InviteUserJoinEnter"),
        caseOf<enter::ApplyUserJoinEnter>("ApplyUserJoinEnter"),
        caseOf<enter::RefuseEnterInvite>("RefuseEnterInvite"),
        caseOf<enter::RefuseUserJoin>("RefuseUserJoin"),
        caseOf<friends::ApplyForFriend>("ApplyForFriend"),
        caseOf<friends::RefuseUserApplyFriend>("RefuseUserApplyFriend"),
        caseOf<group::InviteUserJoinGroup>("InviteUserJoinGroup"),
        caseOf<group::InviteUsersJoinGroup>("InviteUsersJoinGroup"),
        caseOf<group::RefuseGroupInviteUser>("RefuseGroupInviteUser"),
        caseOf<group::ApplyUserJoinGroup>("ApplyUserJoinGroup"),
        caseOf<group::RefuseUserApplyGroup>("RefuseUserApplyGroup"),
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, a class whose argument names match none of privateNames would pass with
        // nothing checked.
        EXPECT_FALSE(c.privates.empty());
        // Signed in has to come first, because signOut is not undone until the fixture is rebuilt
        // after both passes.
        for (const bool signedIn : {true, false}) {
            if (!signedIn) signOut();
            // Drops the lines of the earlier pass, which could otherwise satisfy the length check
            // of this one.
            capture.clear();
            Deliveries delivered;
            ASSERT_NE(c.start(delivered.callback()), 0u);
            // The lines are read after the record has arrived, so they reach from the start of the
            // request to its completion.
            EXPECT_TRUE(delivered.waitFor(1));
            for (const std::string& argument : c.privates) {
                SCOPED_TRACE(argument);
                EXPECT_TRUE(linesWith(valueOf(argument.c_str())).empty());
                // The length line must be there too, so a request that logs nothing fails. The
                // leading space and closing comma bound the match: "remark" looks for "
                // remark.size()=14,", which 140 would not satisfy.
                EXPECT_FALSE(linesWith(" " + argument +
                                       ".size()=" + std::to_string(valueOf(argument.c_str()).size()) + ",")
                                 .empty());
            }
        }
        // Rebuilds the fixture by hand so that the next class starts signed in again. Ending on
        // SetUp leaves a live fixture for the TearDown that GoogleTest runs itself.
        TearDown();
        SetUp();
    }
}

}  // namespace
}  // namespace clients_test
