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
#include <netinet/in.h>
#include <peers/run_tool.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

#include "hang_guard.h"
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

TEST(RunClientScript, TheServersTheStartedServiceNamesStayInTheClientsSettings) {
    TempFolder build;
    const fs::path dist = build.path() / "dist";
    fs::create_directories(dist / "bin");
    fs::create_directories(dist / "data");
    fs::create_directories(build.path() / "devservice/bin");
    fs::copy_file(test_folders::dist("/data/service_keys.ini"), dist / "data/service_keys.ini");
    fs::create_symlink(DEVSERVICE_PROGRAM, build.path() / "devservice/bin/mirvo-devservice");
    std::ofstream(dist / "bin/Mirvo") << "#!/bin/sh\nexit 0\n";
    fs::permissions(dist / "bin/Mirvo", fs::perms::owner_all);

    const std::string ports = std::to_string(unbound_port()) + "," + std::to_string(unbound_port()) + "," +
                              std::to_string(unbound_port());
    const fs::path output = build.path() / "run.log";
    const bool ran =
        peers::run_tool({"env", "DEVSERVICE_PORTS=" + ports, "DEVSERVICE_MEETING_PORT=0",
                         "DEVSERVICE_VOIP_PORT=0", "DEVSERVICE_RELAY_PORT=0", "DEVSERVICE_RTMP_PORT=0",
                         "DEVSERVICE_FTP_PORT=0", "HOME=" + build.path().string(), "bash",
                         test_folders::source("/scripts/run-client.sh"), build.path().string(), "1"},
                        output.string());
    // The service the script started runs on after it; it ends by its pid file, as
    // `make stop-service` ends it.
    const std::string pid_text = read_text(build.path() / "devservice/devservice.pid");
    const pid_t service = static_cast<pid_t>(std::atoi(pid_text.c_str()));
    ASSERT_GT(service, 0) << read_text(output);
    kill(service, SIGTERM);
    EXPECT_TRUE(hang_guard::poll_until([&] { return kill(service, 0) != 0; }, 30s)) << "the service ended";
    ASSERT_TRUE(ran) << read_text(output) << read_text(build.path() / "devservice/devservice.log");

    const std::string settings = read_text(dist / "data/web_srv.ini");
    for (const char* line : {"lgs_port=", "im_port=", "qel_client_metting_server_url=127.0.0.1:",
                             "qel_voip_addr=127.0.0.1:", "qel_stun_addr=127.0.0.1:",
                             "qel_kelvo_interface_url=http://127.0.0.1:", "qel_share_desktop_server=127.0.0.1:"})
        EXPECT_NE(settings.find(std::string("\n") + line), std::string::npos) << line << "\n" << settings;
}

}  // namespace
