// `make run`'s script (scripts/run-client.sh) against the real service program, in a build folder
// of the test's own: the program it starts names its servers in the install tree's
// data/web_srv.ini, and the script, which writes the sign-in servers there, keeps them. The
// client the script starts at its end is a stand-in that ends at once: the script's own work is
// what is looked at.
#include <arpa/inet.h>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <netinet/in.h>
#include <peers/run_tool.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

#include "hang_guard.h"
#include "peers/loopback/account_services.h"
#include "peers/loopback/demo_seed.h"
#include "temp_folder.h"
#include "test_folders.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string read_text(const fs::path& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

// A port no socket of this machine is bound to now.
std::uint16_t unbound_port() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    std::uint16_t port = 0;
    if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    if (s >= 0) close(s);
    return port;
}

// A build folder of the test's own with the real service program, its install tree holding the
// settings files and a stand-in client.
class RunClientScript : public ::testing::Test {
protected:
    RunClientScript() {
        fs::create_directories(dist() / "bin");
        fs::create_directories(dist() / "data");
        fs::create_directories(build_.path() / "devservice/bin");
        fs::copy_file(test_folders::dist("/data/service_keys.ini"), dist() / "data/service_keys.ini");
        fs::create_symlink(DEVSERVICE_PROGRAM, build_.path() / "devservice/bin/mirvo-devservice");
        std::ofstream(dist() / "bin/Mirvo") << "#!/bin/sh\nexit 0\n";
        fs::permissions(dist() / "bin/Mirvo", fs::perms::owner_all);
    }
    fs::path dist() const { return build_.path() / "dist"; }
    fs::path service_dir() const { return build_.path() / "devservice"; }

    // Runs the script as `make run` does on ports "LC,RPC,HTTP", then ends the service it started
    // by its pid file, as `make stop-service` does; true when both went well.
    // `environment`: the script's own variables, as `env` takes them ("NAME=value", "-u NAME").
    ::testing::AssertionResult run_script(const std::string& ports,
                                          const std::vector<std::string>& environment = {}) const {
        const bool ran = run_script_only(ports, 0, environment);
        if (const ::testing::AssertionResult ended = end_service(); !ended) return ended;
        if (!ran)
            return ::testing::AssertionFailure() << output() << read_text(service_dir() / "devservice.log");
        return ::testing::AssertionSuccess();
    }
    // Ends the service the pid file names, as `make stop-service` does.
    ::testing::AssertionResult end_service() const {
        const std::string pid_text = read_text(service_dir() / "devservice.pid");
        const pid_t service = static_cast<pid_t>(std::atoi(pid_text.c_str()));
        if (service <= 0) return ::testing::AssertionFailure() << "no service started\n" << output();
        kill(service, SIGTERM);
        if (!hang_guard::poll_until([&] { return kill(service, 0) != 0; }, 30s))
            return ::testing::AssertionFailure() << "the service did not end";
        return ::testing::AssertionSuccess();
    }
    // The script alone, its RTMP server on `rtmp_port`; whether it ended with 0.
    bool run_script_only(const std::string& ports, std::uint16_t rtmp_port = 0,
                         const std::vector<std::string>& environment = {}) const {
        std::vector<std::string> command{"env"};
        command.insert(command.end(), environment.begin(), environment.end());
        command.insert(command.end(), {"DEVSERVICE_PORTS=" + ports, "DEVSERVICE_MEETING_PORT=0",
                                       "DEVSERVICE_VOIP_PORT=0", "DEVSERVICE_RELAY_PORT=0",
                                       "DEVSERVICE_RTMP_PORT=" + std::to_string(rtmp_port), "DEVSERVICE_FTP_PORT=0",
                                       "HOME=" + build_.path().string(), "bash",
                                       test_folders::source("/scripts/run-client.sh"), build_.path().string(), "1"});
        return peers::run_tool(command, (build_.path() / "run.log").string());
    }
    std::string output() const { return read_text(build_.path() / "run.log"); }
    // Lays the source tree's resources over the install tree as every build does (the build's
    // own step, cmake/QelLayOutResources.cmake); whether it went well.
    bool lay_out_resources() const {
        return peers::run_tool({CMAKE_PROGRAM, "-DFROM=" + std::string(test_folders::source("/resources")),
                                "-DTO=" + dist().string(), "-DRECORD=" + (build_.path() / "resources_laid").string(),
                                "-P", test_folders::source("/cmake/QelLayOutResources.cmake")},
                               (build_.path() / "lay_out.log").string());
    }

    TempFolder build_;
};

std::string three_ports() {
    return std::to_string(unbound_port()) + "," + std::to_string(unbound_port()) + "," +
           std::to_string(unbound_port());
}

TEST_F(RunClientScript, TheServersTheStartedServiceNamesStayInTheClientsSettings) {
    ASSERT_TRUE(run_script(three_ports()));
    const std::string settings = read_text(dist() / "data/web_srv.ini");
    for (const char* line : {"lgs_port=", "im_port=", "qel_client_metting_server_url=127.0.0.1:",
                             "qel_voip_addr=127.0.0.1:", "qel_stun_addr=127.0.0.1:",
                             "qel_kelvo_interface_url=http://127.0.0.1:", "qel_share_desktop_server=127.0.0.1:"})
        EXPECT_NE(settings.find(std::string("\n") + line), std::string::npos) << line << "\n" << settings;
}

// The service keeps its store in the build's own data folder (a test's build is a folder of its
// own, so it never writes the user's demo), and a later start on another HTTP port leaves one
// address of each kind in the configuration, every one of them and every avatar on the port
// that runs now.
TEST_F(RunClientScript, ALaterStartOnAnotherPortNamesOnlyTheRunningPort) {
    const std::string first_http = std::to_string(unbound_port());
    ASSERT_TRUE(run_script(std::to_string(unbound_port()) + "," + std::to_string(unbound_port()) + "," + first_http));
    const fs::path store_file = service_dir() / "data/devservice.db";
    ASSERT_TRUE(fs::exists(store_file)) << "the store lies in the build's own data folder";
    ASSERT_TRUE(fs::exists(service_dir() / "demo-accounts.txt"));

    const std::string http = std::to_string(unbound_port());
    ASSERT_NE(http, first_http);
    ASSERT_TRUE(run_script(std::to_string(unbound_port()) + "," + std::to_string(unbound_port()) + "," + http));
    std::string error;
    const auto store = loopback::ServiceStore::open(store_file.string(), error);
    ASSERT_TRUE(store) << error;
    const std::string base = "http://127.0.0.1:" + http + "/";
    std::map<std::string, int> rows_of;
    for (const auto& config : store->list<loopback::config_rpc::ConfigInfo>("config")) {
        ++rows_of[config.urlType];
        if (config.url.starts_with("http://")) {
            EXPECT_TRUE(config.url.starts_with(base)) << config.url;
        }
    }
    ASSERT_FALSE(rows_of.empty());
    for (const auto& [type, rows] : rows_of) EXPECT_EQ(rows, 1) << type;
    const auto upload = store->find<loopback::config_rpc::ConfigInfo>("config", "pc_upload_pic_etc_url");
    ASSERT_TRUE(upload);
    EXPECT_EQ(upload->url, base + "fileop/picture");
    EXPECT_TRUE(loopback::seeded_avatar(*store).starts_with(base + "stored/")) << loopback::seeded_avatar(*store);
    // No record of any kind (directory, profiles, friends, groups) names the first start's port.
    const std::string old_base = "http://127.0.0.1:" + first_http + "/";
    std::size_t named_before = 0;
    store->rewrite_bodies([&](const loopback::StoreRow& row) -> std::optional<std::string> {
        if (row.body.find(old_base) != std::string::npos) {
            ADD_FAILURE() << row.kind << " " << row.key << " names " << old_base;
            ++named_before;
        }
        return std::nullopt;
    });
    EXPECT_EQ(named_before, 0u);
}

// MIRVO_OFFER_UPDATE=1 alone offers the build's update (the service names its address in the
// client's settings); 0, empty or unset offer nothing, and another value is refused before any
// service starts.
TEST_F(RunClientScript, OnlyOfferUpdate1OffersTheBuildsUpdate) {
    fs::create_directories(service_dir() / "update");
    std::ofstream(service_dir() / "update/patch_9.0.0.5.zip", std::ios::binary) << "zip";
    const struct {
        std::vector<std::string> environment;
        bool offered;
    } cases[] = {
        {{"MIRVO_OFFER_UPDATE=1"}, true},
        {{"MIRVO_OFFER_UPDATE=0"}, false},
        {{"MIRVO_OFFER_UPDATE="}, false},
        {{"-u", "MIRVO_OFFER_UPDATE"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment.back());
        fs::remove(dist() / "data/web_srv.ini");
        fs::remove(build_.path() / "run.log");
        ASSERT_TRUE(run_script(three_ports(), c.environment));
        EXPECT_EQ(output().find("update-offered 9.0.0.5 http://127.0.0.1:") != std::string::npos, c.offered)
            << output();
        const std::string settings = read_text(dist() / "data/web_srv.ini");
        EXPECT_EQ(settings.find("\nupdate_addr=") != std::string::npos, c.offered) << settings;
    }
    fs::remove(service_dir() / "devservice.pid");
    for (const char* value : {"yes", "true", "2"}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(run_script_only(three_ports(), 0, {std::string("MIRVO_OFFER_UPDATE=") + value}));
        EXPECT_NE(output().find("run: MIRVO_OFFER_UPDATE is 1 (offer the build's update) or 0 (got \"" +
                                std::string(value) + "\")"),
                  std::string::npos)
            << output();
        if (fs::exists(service_dir() / "devservice.pid")) {
            ADD_FAILURE() << "a service started";
            EXPECT_TRUE(end_service());
            fs::remove(service_dir() / "devservice.pid");
        }
    }
}

// `make run ACCOUNT=2` builds again while the service the first run started still runs: the build
// lays the resources out again, and what the service wrote into the same files at its start (plain
// http for its offered update) stays, so the second client is offered a working update too.
TEST_F(RunClientScript, ABuildWhileTheServiceRunsKeepsWhatItWroteIntoTheInstallTree) {
    ASSERT_TRUE(lay_out_resources()) << read_text(build_.path() / "lay_out.log");
    ASSERT_TRUE(fs::exists(dist() / "data/ui_config.ini"));
    fs::create_directories(service_dir() / "update");
    std::ofstream(service_dir() / "update/patch_9.0.0.5.zip", std::ios::binary) << "zip";
    const bool ran = run_script_only(three_ports(), 0, {"MIRVO_OFFER_UPDATE=1"});
    const std::string ui_config = read_text(dist() / "data/ui_config.ini");
    const bool laid = lay_out_resources();
    const std::string ui_config_after = read_text(dist() / "data/ui_config.ini");
    ASSERT_TRUE(end_service());
    ASSERT_TRUE(ran) << output();
    ASSERT_TRUE(laid) << read_text(build_.path() / "lay_out.log");
    ASSERT_NE(ui_config.find("allow_http=1"), std::string::npos) << ui_config;
    EXPECT_EQ(ui_config_after, ui_config) << "the second build laid the file over what the service wrote";
    EXPECT_NE(read_text(dist() / "data/web_srv.ini").find("\nupdate_addr=http://127.0.0.1:"), std::string::npos);
    // A file whose resource the build has not laid yet, or which is gone, is laid as the resource is.
    fs::remove(dist() / "data/log.ini");
    ASSERT_TRUE(lay_out_resources());
    EXPECT_EQ(read_text(dist() / "data/log.ini"), read_text(test_folders::source("/resources/data/log.ini")));
}

// A port another program holds ends the start: the script names the variable that chooses another
// and leaves no pid file of a service that is not there.
TEST_F(RunClientScript, ATakenPortIsNamedByItsVariable) {
    const int holder = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(listen(holder, 1), 0);
    ASSERT_EQ(getsockname(holder, reinterpret_cast<sockaddr*>(&address), &size), 0);
    const std::uint16_t held = ntohs(address.sin_port);
    EXPECT_FALSE(run_script_only(three_ports(), held)) << output();
    close(holder);
    EXPECT_NE(output().find("run: port " + std::to_string(held) + " is taken or refused; DEVSERVICE_RTMP_PORT chooses another"),
              std::string::npos)
        << output();
    EXPECT_FALSE(fs::exists(service_dir() / "devservice.pid")) << output();
}

}  // namespace
