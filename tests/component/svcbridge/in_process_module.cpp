#include "in_process_module.h"

#include <fstream>
#include <peers/loopback/lc_service.h>
#include <string>

#include "bridge_sign_in.h"
#include "interface/event_ids.h"
#include "interface/pub/iim_auth.h"
#include "temp_folder.h"
#include "winport/profile.h"

namespace svcbridge_test {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

// A process that ends with the SDK running has its threads at work while the static objects
// they use are destroyed, and their per-thread state (OpenSSL's among it) is never freed.
class ShutDownAfterTests : public ::testing::Environment {
public:
    explicit ShutDownAfterTests(InProcessModule& started) : started_(started) {}
    void TearDown() override {
        started_.module.reset();
        if (started_.longConnection) started_.longConnection->stop();
        started_.rpc.stop();
        winport::set_clock(nullptr);
        std::error_code ignored;
        fs::remove_all(started_.tree, ignored);
    }

private:
    InProcessModule& started_;
};

}  // namespace

InProcessModule& StartInProcessModule() {
    static InProcessModule* const made = [] {
        // Held by statics, so they stay reachable (no leak) to the end.
        static auto* const tree = new TempFolder;
        static auto* const accounts =
            new std::shared_ptr<loopback::AccountBook>(std::make_shared<loopback::AccountBook>());
        static auto* const store =
            new std::shared_ptr<loopback::ServiceStore>(std::make_shared<loopback::ServiceStore>());
        static auto* const desk =
            new std::shared_ptr<loopback::SignInDesk>(std::make_shared<loopback::SignInDesk>());
        static auto* const rpc = new loopback::RpcService(*accounts);
        static auto* const host = new bridge_test::RecordingHost;
        static auto* const clock = new winport::ManualClock;
        auto* started =
            new InProcessModule{*host,      *rpc,   **store,      **desk,
                                **accounts, *clock, tree->path(), tree->path() / "userdata/parlo_logs",
                                {}};

        loopback::install_account_services(*rpc, *store, *desk, *accounts);
        EXPECT_TRUE(rpc->start()) << rpc->last_error();
        for (const char* folder : {"bin", "data", "userdata"}) fs::create_directories(tree->path() / folder);
        writeFile(tree->path() / "bin/Version.ini", "[VersionInfo]\nsid=FERLO_TELVORANE\nver=9.1.0.5\n");
        writeFile(tree->path() / "data/web_srv.ini",
                  "[client_data_config]\nlgs_addr=127.0.0.1\nlgs_port=" + std::to_string(rpc->port()) + "\n");
        host->set_path(qel::kx::path_exe, tree->wide("bin") + L"/");
        host->set_path(qel::kx::path_data, tree->wide("data") + L"/");
        host->set_path(qel::kx::path_data_root, tree->wide("userdata") + L"/");

        winport::set_clock(clock);
        started->module = std::make_unique<qel::pub::dll_object>();
        qel::kx::regist_info info;
        info.main = host;
        qel::kx::regist_out out;
        EXPECT_TRUE(started->module->on_regist(&info, &out));
        EXPECT_EQ(host->log().count(L"refused by the SDK"), 0);
        // The start-up requests complete first: a failure completed while an entry is kept
        // starts the retry thread too.
        for (const wchar_t* handler :
             {L"ConfigServiceHandler::OnGetConfigsNoLogin", L"ConfigServiceHandler::OnGetLatestVersion"})
            EXPECT_TRUE(host->wait_for_line(handler)) << handler;
        ::testing::AddGlobalTestEnvironment(new ShutDownAfterTests(*started));
        return started;
    }();
    return *made;
}

InProcessModule& SignedInProcessModule() {
    static InProcessModule* const signedIn = [] {
        InProcessModule& started = StartInProcessModule();
        static auto* const lc = new loopback::LongConnectionService(
            std::shared_ptr<loopback::AccountBook>(&started.accounts, [](loopback::AccountBook*) {}));
        lc->set_default_reply_code(200);
        EXPECT_TRUE(lc->start()) << lc->last_error();
        started.longConnection = lc;
        const std::wstring webSrv = (started.tree / "data/web_srv.ini").wstring();
        winport::write_profile_string(L"client_data_config", L"im_addr", L"127.0.0.1", webSrv);
        winport::write_profile_string(L"client_data_config", L"im_port", std::to_wstring(lc->port()), webSrv);
        loopback::SignInAccount account;
        account.account = "u";
        account.password = "secret";
        account.salt = "salt-of-u";
        account.challenge = "challenge-of-u";
        account.session = {bridge_test::kUserId, bridge_test::kToken, bridge_test::kPrivateKey};
        started.desk.add(account);
        started.accounts.add(account.session);

        void* found = nullptr;
        EXPECT_TRUE(started.module &&
                    started.module->query_interface(&found, qel::pub::IImAuth::interface_name));
        if (!found) return &started;
        EXPECT_NE(static_cast<qel::pub::IImAuth*>(found)->LoginWithAccountPwd(bridge_test::kAccount,
                                                                              bridge_test::kPassword, 1),
                  0u);
        const auto login = started.host.wait_for_event(qel::kx::events::WM_GLB_IM2UI_IM_REG_RET);
        EXPECT_TRUE(login && login->wparam == 1) << "the login did not succeed";
        // The configuration the login asks for is answered (only that one of its requests
        // reaches a service installed here).
        EXPECT_TRUE(started.host.wait_for_event(
            qel::kx::events::WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS,
            [](const bridge_test::HostEvent& event) { return event.wparam == 0; }));
        return &started;
    }();
    return *signedIn;
}

}  // namespace svcbridge_test
