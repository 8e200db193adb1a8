#include "sign_in_tree.h"

#include <filesystem>
#include <peers/loopback/enter_service.h>
#include <peers/loopback/notification_service.h>

#include "ferlo_host/main_object.h"
#include "winport/profile.h"

namespace fs = std::filesystem;

void SignInTree::SetUp() {
    LoginTree::SetUp();
    loopback::install_account_services(rpc, store, desk, accounts);
    loopback::install_notice_services(rpc, store);
    loopback::install_enter_service(rpc, store);
    ASSERT_TRUE(rpc.start()) << rpc.last_error();
    lc.set_default_reply_code(200);
    ASSERT_TRUE(lc.start()) << lc.last_error();

    loopback::SignInAccount account;
    account.account = kAccount;
    account.password = kPassword;
    account.salt = "salt-of-u1";
    account.challenge = "challenge-of-u1";
    account.session = {kUserId, "token-of-u1-10087-abcdef", "privatekey-u1-10087-ab"};
    desk->add(account);
    accounts->add(account.session);

    fs::copy_file(fs::path(QEL_DIST_DIR) / "bin/svcbridge.dll", tree.bin() / "svcbridge.dll");
    tree.write_modules_xml(
        {"bin/data.dll", "bin/recstore.dll", "bin/statebank.dll", "bin/httpwrap.dll", "bin/svcbridge.dll"},
        {});
    tree.write_file(tree.bin() / "Version.ini", "[VersionInfo]\nsid=FERLO_TELVORANE\nver=9.1.0.5\n");
    const std::wstring web_srv = widen((tree.data() / "web_srv.ini").string());
    winport::write_profile_string(L"client_data_config", L"lgs_addr", L"127.0.0.1", web_srv);
    winport::write_profile_string(L"client_data_config", L"lgs_port", std::to_wstring(rpc.port()), web_srv);
    winport::write_profile_string(L"client_data_config", L"im_addr", L"127.0.0.1", web_srv);
    winport::write_profile_string(L"client_data_config", L"im_port", std::to_wstring(lc.port()), web_srv);
    // The version was read when the loader was made: read it again from the new Version.ini.
    manager->main().read_version();
}

void SignInTree::TearDown() {
    LoginTree::TearDown();
    lc.stop();
    rpc.stop();
}
