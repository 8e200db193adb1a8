/*
 * Starts RtmpServer in a temporary folder and tests it as a network peer. One test performs the
 * opening of an RTMP handshake by hand, before and after stop; the other lets ffmpeg publish a
 * one-second stream and then reads the session log. Both pass port 0 and learn from the server
 * afterwards where it listens.
 */
#include "rtmp_server.h"

#include <arpa/inet.h>
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "hang_guard.h"
#include "peers/run_tool.h"
#include "temp_folder.h"

namespace {

// Sends C0 and C1 of the RTMP handshake; true when S0 names version 3 and S1 follows in full.
bool handshakes(std::uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // One byte of C0, the version, and 1536 of C1, left zero.
    std::vector<unsigned char> hello(1 + 1536, 0);
    hello[0] = 3;
    // A refused connection makes ok false and skips both sending and reading, which is how the
    // call after stop gets its answer. MSG_NOSIGNAL turns a peer that has closed into an error
    // instead of a SIGPIPE that would end the test program.
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
              send(fd, hello.data(), hello.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(hello.size());
    std::vector<unsigned char> answer(1 + 1536);
    std::size_t got = 0;
    while (ok && got < answer.size()) {
        // TCP may deliver the 1537 bytes in pieces. Each call asks only for what is still missing,
        // so nothing after S1 is read.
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

// The server's session log once it holds a line starting with `start` (at most 20 s: nginx writes
// it when it has seen the client go).
std::string logged_line(const std::string& log, const std::string& start) {
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(std::chrono::seconds(20));
    do {
        // Reopened on each pass, so lines added since are seen and a log that does not exist yet
        // just yields no lines.
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(start, 0) == 0) return line;
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

TEST(DevserviceRtmp, AnEndedPublishIsLoggedWithTheBytesItBrought) {
    TempFolder folder;
    devservice::RtmpServer server;
    std::string error;
    ASSERT_TRUE(server.start(0, (folder.path() / "rtmp").string(), error)) << error;
    ASSERT_TRUE(peers::run_tool({"ffmpeg", "-v", "error", "-f", "lavfi", "-i", "color=c=red:size=64x64:rate=25", "-t",
                                 "1", "-c:v", "libx264", "-preset", "ultrafast", "-f", "flv",
                                 server.application_url() + "/desk"},
                                (folder.path() / "ffmpeg.log").string()));
    const std::string line = logged_line(server.session_log(), "PUBLISH \"hls\" ");
    ASSERT_FALSE(line.empty()) << "the publish's end is logged";
    EXPECT_EQ(line.find("desk"), std::string::npos) << "the stream's name, its key, stays out of the log: " << line;
    // The byte count is read from behind the last quote: if a space and 5321 follow it, + 2 lands
    // on the 5, and stol stops at the first non-digit.
    EXPECT_GT(std::stol(line.substr(line.rfind('"') + 2)), 1000) << line;
}

}  // namespace
