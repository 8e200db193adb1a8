#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

#include "hang_guard.h"
#include "peers/loopback/tcp.h"
#include "service_process.h"
#include "temp_folder.h"

namespace loopback_test {
namespace {

std::string read_file(const std::filesystem::path& file) {
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

// The program starts its meeting server and names it in the client's web_srv.ini, keeping the
// file's other lines.
TEST(MeetingProgram, NamesItsMeetingServerInTheClientSettings) {
    TempFolder folder;
    std::ofstream(folder / "service_keys.ini") << "[keys]\nlogin_certificate_key=testloginkey0001\n";
    std::ofstream(folder / "web_srv.ini") << "[client_data_config]\nlgs_addr=127.0.0.1\nlgs_port=18641\n";
    ServiceProcess process({{"--data", folder / "data", "--keys", folder / "service_keys.ini",
                             "--meeting-port", "0", "--web-srv", folder / "web_srv.ini"},
                            std::filesystem::path(folder / "service.log")});
    ASSERT_TRUE(process.ready()) << process.output() << process.log();
    const std::uint16_t port = process.port("meeting-port");
    ASSERT_NE(port, 0);
    EXPECT_EQ(
        read_file(folder / "web_srv.ini"),
        "[client_data_config]\nlgs_addr=127.0.0.1\nlgs_port=18641\nqel_client_metting_server_url=127.0.0.1:" +
            std::to_string(port) + "\n");
    loopback::Socket client = loopback::connect_local(port);
    ASSERT_TRUE(client.valid());
    ASSERT_TRUE(client.write_all(std::string("\x00\x08\x00\x00", 4)));
    // Whether the service's log came to hold `text` (bounded by the tests' floor).
    const auto logged = [&process](const std::string& text) {
        return hang_guard::poll_until([&] { return process.log().find(text) != std::string::npos; },
                                      std::chrono::seconds(10), std::chrono::milliseconds(10));
    };
    EXPECT_TRUE(logged("meeting received link=1 user=0 type=0x08 bytes=0")) << process.log();
    // Media are counted, not logged one by one.
    std::string pictures;
    for (int i = 0; i < 1000; ++i) pictures += std::string("\x00\x31\x00\x00", 4);
    ASSERT_TRUE(client.write_all(pictures));
    EXPECT_TRUE(logged("meeting media packets received: 1000")) << process.log();
    EXPECT_EQ(process.log().find("type=0x31"), std::string::npos);
    client.shutdown();
    EXPECT_EQ(process.stop(), 0);
}

}  // namespace
}  // namespace loopback_test
