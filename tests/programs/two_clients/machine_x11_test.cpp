// One machine, many copies: a copy the suite starts and a user's own copy of the program (as
// `make run` starts it) sign in as one account side by side, each with its own sign-in lock.
#include "two_clients.h"

namespace {

using namespace two_clients;
using namespace std::chrono_literals;

class OneMachineX11 : public TwoClients {};

TEST_F(OneMachineX11, AUsersOwnCopyAndTheSuitesCopySignInAsOneAccountSideBySide) {
    // The machine user's runtime folder, which a copy started without one of its own uses.
    TempFolder users_runtime("XDG_RUNTIME_DIR");
    std::unique_ptr<client> users = sign_in_at(accounts[0], folder_.path() / "users-home", {});
    ASSERT_EQ(users->copy().occurrences("dlg_login::show_main_wnd() close"), 1u) << users->copy().output();
    std::unique_ptr<client> suites = sign_in(accounts[0]);
    EXPECT_EQ(suites->copy().occurrences("dlg_login::show_main_wnd() close"), 1u)
        << "not refused as signed in on this machine\n"
        << suites->copy().output();
}

}  // namespace
