#include <arpa/inet.h>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "hang_guard.h"
#include "peers/loopback/account_store.h"
#include "peers/loopback/service_store.h"
#include "service_process.h"
#include "callpad/relay_setting.h"
#include "sipua/sip_api_impl.h"
#include "sipua/stun_client.h"
#include "temp_folder.h"

namespace loopback_test {
namespace {

std::string read_file(const std::filesystem::path& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

// The first event of `handle`.
bool event_of(sipua::sip_api_impl& api, uint32_t handle, sipua::sip_event& event) {
    // Events of other handles are read and dropped here, so requests have to be awaited one after
    // another: an event skipped while waiting for one handle cannot be found later for another.
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(std::chrono::seconds(10));
    while (std::chrono::steady_clock::now() < deadline) {
        if (api.get_event(&event, 100) && uint32_t(event.handle) == handle) return true;
    }
    return false;
}

// Tries the port with a bind of its own. The probe leaves SO_REUSEADDR off, so a socket still
// bound there makes the bind fail; a probe socket that could not be created also counts as "not
// free".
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
    // The file starts with lgs_addr alone, so a qel_voip_addr line found in it later was added by
    // the service.
    std::ofstream(folder / "web_srv.ini") << "[client_data_config]\nlgs_addr=127.0.0.1\n";
    // Port 0 leaves the choice to the service, so the test depends on no fixed port being free;
    // the port in use is asked for once the process is ready.
    ServiceProcess process({{"--data", folder / "data", "--keys", folder / "service_keys.ini", "--seed",
                             "--voip-port", "0", "--web-srv", folder / "web_srv.ini"},
                            std::filesystem::path(folder / "service.log")});
    ASSERT_TRUE(process.ready()) << process.output() << process.log();
    const std::uint16_t port = process.port("voip-port");
    ASSERT_NE(port, 0);
    // The closing newline is part of the searched text: without it port 5060 would also be found
    // in a line ending in 50601.
    EXPECT_NE(
        read_file(folder / "web_srv.ini").find("qel_voip_addr=127.0.0.1:" + std::to_string(port) + "\n"),
        std::string::npos)
        << read_file(folder / "web_srv.ini");

    std::string error;
    // The ids and tokens come from the database of the running service, which --seed filled, so
    // the test has no copy of them to keep in step.
    const auto store = loopback::ServiceStore::open(folder / "data/devservice.db", error);
    ASSERT_TRUE(store) << error;
    const auto accounts = loopback::stored_sign_in_accounts(*store);
    ASSERT_FALSE(accounts.empty());
    const std::string user = std::to_string(accounts[0].session.user_id);

    sipua::sip_api_impl api;
    const sipua::sip_start_config config{0, nullptr};
    ASSERT_TRUE(api.start(&config));
    // The account holds bare pointers into `user` and `accounts`, both of which live until the end
    // of the test.
    const sipua::sip_account right{
        user.c_str(), accounts[0].session.token.c_str(), 0, 0, "127.0.0.1", port, 60};
    const uint32_t registered = api.register_account(&right);
    sipua::sip_event event{};
    ASSERT_TRUE(event_of(api, registered, event));
    EXPECT_EQ(event.kind, sipua::SIP_EVENT_REGISTERED);

    // The last stored account is used for the refusal, so that with two or more accounts the wrong
    // token is tried on a user who has not just registered.
    const std::string other = std::to_string(accounts.back().session.user_id);
    const sipua::sip_account wrong{other.c_str(), "not-the-token", 0, 0, "127.0.0.1", port, 60};
    const uint32_t refused = api.register_account(&wrong);
    ASSERT_TRUE(event_of(api, refused, event));
    EXPECT_EQ(event.kind, sipua::SIP_EVENT_REGISTER_FAILED);
    api.stop();

    EXPECT_EQ(process.stop(), 0);
    EXPECT_TRUE(udp_port_free(port)) << "the registrar ends with the program";
}

// The program starts coturn with the client's relay account: the relay user is the address text,
// its password the call plug-in's derivation with the run position of the client tree's
// bin/callpad.ini; a relay client allocates with them; the relay ends with the program.
TEST(RelayProgram, TheRelayAcceptsTheAccountTheClientDerivesFromItsSetting) {
    TempFolder folder;
    std::filesystem::create_directories(folder / "bin");
    std::filesystem::create_directories(folder / "data");
    // bin and data lie side by side as in a client tree. The service is given only the path of
    // data/web_srv.ini, so it has to find this setting from there.
    std::ofstream(folder / "bin/callpad.ini") << "[relay]\npassword_run=12\n";
    std::ofstream(folder / "service_keys.ini") << "[keys]\nlogin_certificate_key=testloginkey0001\n";
    std::ofstream(folder / "data/web_srv.ini") << "[client_data_config]\nlgs_addr=127.0.0.1\n";
    ServiceProcess process({{"--data", folder / "service", "--keys", folder / "service_keys.ini", "--relay-port", "0",
                             "--web-srv", folder / "data/web_srv.ini"},
                            std::filesystem::path(folder / "service.log")});
    ASSERT_TRUE(process.ready()) << process.output() << process.log();
    const std::uint16_t port = process.port("relay-port");
    ASSERT_NE(port, 0);
    const std::string user = "127.0.0.1:" + std::to_string(port);
    EXPECT_NE(read_file(folder / "data/web_srv.ini").find("qel_stun_addr=" + user + "\n"), std::string::npos);

    // The password is derived here from the address text and the setting, not asked from the
    // service; an allocation succeeds only if the service gave the relay the same result. The
    // address includes the port, so this has to wait until the port is known.
    const std::string password =
        qel::callpad::relay_password(user, qel::callpad::relay_password_run((folder.path() / "bin").wstring()));
    // Non-blocking, so that recv in the loop below returns at once when nothing has arrived and
    // the client still gets its tick.
    const int handle = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(handle, reinterpret_cast<sockaddr*>(&local), sizeof local);
    // Only the outcome of the allocation is recorded: -1 while open, 1 for success, 0 for failure.
    // A timeout leaves -1, which fails the final check just as 0 does.
    struct allocated : sipua::StunSocket::Callback {
        void on_binding_success(sipua::StunClientImpl*) override {}
        void on_binding_failure(sipua::StunClientImpl*) override {}
        void on_allocate_success(sipua::StunClientImpl*) override { result = 1; }
        void on_allocate_failure(sipua::StunClientImpl*) override { result = 0; }
        void on_allocation_released(sipua::StunClientImpl*) override {}
        void on_refresh_failure(sipua::StunClientImpl*) override {}
        void on_channel_bound(sipua::StunClientImpl*, uint32_t) override {}
        void on_channel_bind_failure(sipua::StunClientImpl*, uint32_t) override {}
        void on_channel_data(sipua::StunClientImpl*, uint32_t, const uint8_t*, size_t) override {}
        void on_data_indication(sipua::StunClientImpl*, const uint8_t*, size_t, const sipua::sock_address&) override {}
        int result = -1;
    } callback;
    sipua::sip_clock clock;
    {
        // The client is given the socket, callback and clock from outside; the inner block
        // destroys it while all three still exist, before the socket is closed.
        sipua::StunClientImpl client({handle, &callback, sipua::sock_address::loopback(false, port), user.c_str(),
                                      password.c_str(), &clock});
        client.allocate(600, false, false);
        const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(std::chrono::seconds(10));
        while (callback.result == -1 && std::chrono::steady_clock::now() < deadline) {
            uint8_t datagram[1500];
            const ssize_t n = recv(handle, datagram, sizeof datagram, 0);
            // Skips the -1 of an empty socket, which would turn into a huge length as size_t.
            if (n > 0) client.input(datagram, size_t(n));
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // The clock moves on before the tick, so that the client, which holds a pointer to it,
            // works with the current time.
            clock.update();
            client.tick();
        }
        EXPECT_EQ(callback.result, 1) << client.last_error().code << " " << client.last_error().reason;
    }
    close(handle);
    EXPECT_EQ(process.stop(), 0);
    EXPECT_TRUE(udp_port_free(port)) << "the relay ends with the program";
}

}  // namespace
}  // namespace loopback_test
