#include "rtmp_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "temp_folder.h"

namespace {

// Sends C0 and C1 of the RTMP handshake; true when S0 names version 3 and S1 follows in full.
bool handshakes(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::vector<unsigned char> hello(1 + 1536, 0);
    hello[0] = 3;
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(hello.size());
    std::vector<unsigned char> answer(1 + 1536);
    std::size_t got = 0;
    while (ok && got < answer.size()) {
        const ssize_t n = recv(fd, answer.data() + got, answer.size() - got, 0);
        if (n <= 0) ok = false;
        got += n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    close(fd);
    return ok && answer[0] == 3;
}

TEST(DevserviceRtmp, NginxWithItsRtmpModuleAnswersOnLoopbackAndStops) {
    TempFolder folder;
    devservice::RtmpServer server;
    std::string error;
    ASSERT_TRUE(server.start(0, (folder.path() / "rtmp").string(), error)) << error;
    EXPECT_EQ(server.application_url(), "rtmp://127.0.0.1:" + std::to_string(server.port()) + "/hls");
    EXPECT_TRUE(handshakes(server.port()));
    const std::uint16_t port = server.port();
    server.stop();
    EXPECT_FALSE(handshakes(port));
}

}  // namespace
