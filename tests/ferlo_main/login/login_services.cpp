/*
 * Runs the two loopback servers of a login test, seeds them with one sign-in account and writes
 * their ports to an ini file. start installs the handlers on the shared store, desk and account
 * book before the RPC side listens, and gives up at the first side that fails. write_web_srv
 * writes the ports the servers report at the moment of the call.
 */
#include "login_services.h"

#include <gtest/gtest.h>
#include <peers/loopback/enter_service.h>
#include <peers/loopback/notification_service.h>

#include "temp_folder.h"
#include "winport/profile.h"

bool login_services::start() {
    loopback::install_account_services(rpc, store, desk, accounts);
    loopback::install_notice_services(rpc, store);
    loopback::install_enter_service(rpc, store);
    loopback::install_user_account_service(rpc, store, desk, registration);
    if (!rpc.start()) {
        ADD_FAILURE() << rpc.last_error();
        return false;
    }
    lc.set_default_reply_code(200);
    if (!lc.start()) {
        ADD_FAILURE() << lc.last_error();
        return false;
    }
    loopback::SignInAccount account;
    account.account = kAccount;
    account.password = kPassword;
    account.salt = "salt-of-u1";
    account.challenge = "challenge-of-u1";
    // An empty verify_with_mobile turns device verification off for the account.
    account.verify_device = !verify_with_mobile.empty();
    account.mobile = verify_with_mobile;
    account.session = {kUserId, "token-of-u1-10087-abcdef", "privatekey-u1-10087-ab"};
    desk->add(account);
    // Both servers were constructed over this account book, so one entry covers them both.
    accounts->add(account.session);
    return true;
}

void login_services::stop() {
    lc.stop();
    rpc.stop();
}

void login_services::write_web_srv(const std::filesystem::path& data_folder) const {
    const std::wstring web_srv = widen((data_folder / "web_srv.ini").string());
    winport::write_profile_string(L"client_data_config", L"lgs_addr", L"127.0.0.1", web_srv);
    winport::write_profile_string(L"client_data_config", L"lgs_port", std::to_wstring(rpc.port()), web_srv);
    winport::write_profile_string(L"client_data_config", L"im_addr", L"127.0.0.1", web_srv);
    winport::write_profile_string(L"client_data_config", L"im_port", std::to_wstring(lc.port()), web_srv);
}
