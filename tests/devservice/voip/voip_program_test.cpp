#include <arpa/inet.h>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "peers/loopback/account_store.h"
#include "peers/loopback/service_store.h"
#include "service_process.h"
#include "sipua/sip_api_impl.h"
#include "temp_folder.h"

namespace loopback_test {
namespace {

std::string read_file(const std::filesystem::path& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

// The first event of `handle` within ten seconds.
bool event_of(sipua::sip_api_impl& api, uint32_t handle, sipua::sip_event& event) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        if (api.get_event(&event, 100) && uint32_t(event.handle) == handle) return true;
    }
    return false;
}

bool udp_port_free(std::uint16_t port) {
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool free = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return free;
}

// The program starts kamailio, names it in the client's web_srv.ini and enters every stored user:
// a user registers with its id and token, a wrong token is refused; the registrar ends with the
// program.
TEST(VoipProgram, StoredUsersRegisterWithTheirTokensAtTheRegistrarTheProgramNames) {
    TempFolder folder;
    std::ofstream(folder / "service_keys.ini") << "[keys]\nlogin_certificate_key=testloginkey0001\n";
    std::ofstream(folder / "web_srv.ini") << "[client_data_config]\nlgs_addr=127.0.0.1\n";
    ServiceProcess process({{"--data", folder / "data", "--keys", folder / "service_keys.ini", "--seed",
                             "--voip-port", "0", "--web-srv", folder / "web_srv.ini"},
                            std::filesystem::path(folder / "service.log")});
    ASSERT_TRUE(process.ready()) << process.output() << process.log();
    const std::uint16_t port = process.port("voip-port");
    ASSERT_NE(port, 0);
    EXPECT_NE(
        read_file(folder / "web_srv.ini").find("qel_voip_addr=127.0.0.1:" + std::to_string(port) + "\n"),
        std::string::npos)
        << read_file(folder / "web_srv.ini");

    std::string error;
    const auto store = loopback::ServiceStore::open(folder / "data/devservice.db", error);
    ASSERT_TRUE(store) << error;
    const auto accounts = loopback::stored_sign_in_accounts(*store);
    ASSERT_FALSE(accounts.empty());
    const std::string user = std::to_string(accounts[0].session.user_id);

    sipua::sip_api_impl api;
    const sipua::sip_start_config config{0, nullptr};
    ASSERT_TRUE(api.start(&config));
    const sipua::sip_account right{
        user.c_str(), accounts[0].session.token.c_str(), 0, 0, "127.0.0.1", port, 60};
    const uint32_t registered = api.register_account(&right);
    sipua::sip_event event{};
    ASSERT_TRUE(event_of(api, registered, event));
    EXPECT_EQ(event.kind, sipua::SIP_EVENT_REGISTERED);

    const std::string other = std::to_string(accounts.back().session.user_id);
    const sipua::sip_account wrong{other.c_str(), "not-the-token", 0, 0, "127.0.0.1", port, 60};
    const uint32_t refused = api.register_account(&wrong);
    ASSERT_TRUE(event_of(api, refused, event));
    EXPECT_EQ(event.kind, sipua::SIP_EVENT_REGISTER_FAILED);
    api.stop();

    EXPECT_EQ(process.stop(), 0);
    EXPECT_TRUE(udp_port_free(port)) << "the registrar ends with the program";
}

}  // namespace
}  // namespace loopback_test
