// The program's --offer-update: the folder's one patch archive answered as the latest version to a
// client of any channel, its configuration and bytes on the HTTP side, the client's settings
// pointed at it; a start without the option withdraws it; a folder without exactly one archive
// refuses the start.
#include <arpa/inet.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <rpc/ConfigService.h>
#include <rpc/compact_protocol.h>
#include <thrift/protocol/TMultiplexedProtocol.h>
#include <thrift/transport/TBufferTransports.h>

#include "http_exchange.h"
#include "keys_fixture.h"
#include "peers/loopback/file_store.h"
#include "rpc_test_client.h"
#include "service_process.h"

namespace loopback_test {
namespace {

namespace fs = std::filesystem;
namespace config = ::pro::ferlo::sys::cross::client::config::service;
using apache::thrift::protocol::TMultiplexedProtocol;
using apache::thrift::transport::TMemoryBuffer;

std::string offered_file_text(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A GET of `target` over a connection of its own, read as far as the test asks.
class opened_download {
public:
    opened_download(std::uint16_t port, const std::string& target) : fd_(socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A bound on each read, so a fault in the hold fails the case instead of hanging it.
        const timeval limit{30, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        const std::string request = "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     send(fd_, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size());
    }
    ~opened_download() { close(fd_); }
    opened_download(const opened_download&) = delete;
    opened_download& operator=(const opened_download&) = delete;

    // Reads until the body holds `bytes` bytes (or the connection ends); the body so far.
    const std::string& read_body(std::size_t bytes) {
        while (connected_ && body().size() < bytes && read_piece(0)) {
        }
        return body_;
    }
    // Reads to the connection's end.
    const std::string& read_all() { return read_body(SIZE_MAX); }
    // Whether bytes wait to be read now.
    bool more_waiting() {
        char byte = 0;
        return recv(fd_, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0;
    }

private:
    const std::string& body() {
        const std::size_t end = received_.find("\r\n\r\n");
        body_ = end == std::string::npos ? std::string() : received_.substr(end + 4);
        return body_;
    }
    bool read_piece(int flags) {
        char piece[4096];
        const ssize_t count = recv(fd_, piece, sizeof piece, flags);
        if (count <= 0) return false;
        received_.append(piece, static_cast<std::size_t>(count));
        body();
        return true;
    }

    int fd_;
    bool connected_ = false;
    std::string received_;
    std::string body_;
};

class OfferedUpdate : public KeysFixture {
protected:
    fs::path offered() const { return folder_.path() / "offered"; }
    fs::path web_srv() const { return folder_.path() / "tree/data/web_srv.ini"; }

    void SetUp() override {
        KeysFixture::SetUp();
        fs::create_directories(offered());
        fs::create_directories(web_srv().parent_path());
        std::ofstream(web_srv()) << "[client_data_config]\nlgs_addr=127.0.0.1\n";
    }

    ServiceProcess::Options run(const std::vector<std::string>& more) const {
        std::vector<std::string> arguments{"--data", folder_ / "data", "--keys",
                                           folder_ / "service_keys.ini", "--http-port", "0",
                                           "--web-srv", web_srv().string()};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return {arguments, folder_ / "log.txt"};
    }

    // `mirvo-devservice VERB --data DIR --update` against the running service: its answer, or
    // "failed: " and what it said.
    std::string hold_update(const char* verb) const {
        const fs::path said = folder_.path() / "hold.txt";
        const std::string command = std::string(DEVSERVICE_PROGRAM) + " " + verb + " --data " +
                                    (folder_ / "data") + " --update > " + said.string() + " 2>&1";
        const int status = std::system(command.c_str());
        return (status == 0 ? "" : "failed: ") + offered_file_text(said);
    }

    // getLatestVersion as the client asks it (no session), for channel `sid`.
    static config::VersionResult latest_version(std::uint16_t port, const std::string& sid) {
        auto buffer = std::make_shared<TMemoryBuffer>();
        config::ConfigServiceClient(std::make_shared<TMultiplexedProtocol>(parlo::rpc::compact_protocol(buffer),
                                                                           "ZedorAveruvConfigService"))
            .send_getLatestVersion(sid, 1, "0");
        const std::string reply = rpc_exchange(port, rpc_call_frame(buffer->getBufferAsString(), {}));
        config::VersionResult result;
        EXPECT_GT(reply.size(), 4u);
        if (reply.size() <= 4) return result;
        const auto opened = open_rpc_reply(reply.substr(4), kPrivateKey);
        EXPECT_TRUE(opened);
        if (!opened) return result;
        config::ConfigServiceClient(parlo::rpc::packet_reader(opened->message)).recv_getLatestVersion(result);
        return result;
    }
};

TEST_F(OfferedUpdate, TheArchiveIsTheLatestVersionOfEveryChannelAndIsServedWithItsConfiguration) {
    const std::string archive(3000, 'p');
    std::ofstream(offered() / "patch_9.0.0.7.zip", std::ios::binary) << archive;
    std::ofstream(offered() / "notes.txt") << "not an archive";
    ServiceProcess service(run({"--offer-update", offered().string()}));
    ASSERT_TRUE(service.ready()) << service.output() << service.log();
    const std::uint16_t http = service.port("http-port");
    const std::string base = "http://127.0.0.1:" + std::to_string(http) + "/update/";
    EXPECT_NE(service.output().find("update-offered 9.0.0.7 " + base + "\n"), std::string::npos) << service.output();

    const config::VersionResult latest = latest_version(service.port("rpc-port"), "FERLO_TELVORANE");
    EXPECT_EQ(latest.resultcode, 200);
    EXPECT_EQ(latest.result.sid, "DEFAULT");
    EXPECT_EQ(latest.result.deviceType, 1);
    EXPECT_EQ(latest.result.latestVersion, "9.0.0.7");
    EXPECT_EQ(latest.result.minimumVersion, "") << "an offered update is never forced";

    const HttpAnswer configuration = http_exchange(http, "GET", "/update/update_config.json");
    EXPECT_EQ(configuration.status, 200);
    EXPECT_EQ(configuration.body,
              "{\"target_version\":\"9.0.0.7\",\"max_incr_patch\":5,\"version_list\":[{\"version\":\"9.0.0.7\","
              "\"update_style\":0,\"patch_url\":\"" +
                  base + "patch_9.0.0.7.zip\",\"patch_md5\":\"" + peers::loopback::md5_hex(archive) +
                  "\",\"patch_size\":3000}]}");
    const HttpAnswer bytes = http_exchange(http, "GET", "/update/patch_9.0.0.7.zip");
    EXPECT_EQ(bytes.status, 200);
    EXPECT_EQ(bytes.body, archive);
    const std::string settings = offered_file_text(web_srv());
    EXPECT_NE(settings.find("update_addr=" + base), std::string::npos) << settings;
    EXPECT_NE(settings.find("lgs_addr=127.0.0.1"), std::string::npos) << "the other settings stay";
    EXPECT_NE(offered_file_text(web_srv().parent_path() / "ui_config.ini").find("allow_http=1"), std::string::npos);
    EXPECT_EQ(service.stop(), 0);

    // The store outlives the run: the next start without the option offers nothing.
    ServiceProcess plain(run({}));
    ASSERT_TRUE(plain.ready()) << plain.output() << plain.log();
    EXPECT_EQ(latest_version(plain.port("rpc-port"), "FERLO_TELVORANE").resultcode, 404);
    EXPECT_EQ(http_exchange(plain.port("http-port"), "GET", "/update/update_config.json").status, 404);
    EXPECT_EQ(plain.stop(), 0);
}

// Held, a download of the archive stops after half of it (while other answers go on) and goes on
// once released; later downloads are whole. A service offering no update refuses the hold.
TEST_F(OfferedUpdate, AHeldDownloadStopsHalfWayUntilReleased) {
    std::string archive(64 * 1024, 'p');
    for (std::size_t i = 0; i < archive.size(); ++i) archive[i] = static_cast<char>(i * 7);
    std::ofstream(offered() / "patch_9.0.0.7.zip", std::ios::binary) << archive;
    ServiceProcess service(run({"--offer-update", offered().string()}));
    ASSERT_TRUE(service.ready()) << service.output() << service.log();
    const std::uint16_t http = service.port("http-port");

    ASSERT_EQ(hold_update("hold"), "held update\n");
    opened_download held(http, "/update/patch_9.0.0.7.zip");
    EXPECT_EQ(held.read_body(archive.size() / 2), archive.substr(0, archive.size() / 2));
    // An answer the service gives after the held one's first half: the held one sent nothing more.
    EXPECT_EQ(http_exchange(http, "GET", "/update/update_config.json").status, 200);
    EXPECT_FALSE(held.more_waiting()) << "held half-way";
    ASSERT_EQ(hold_update("release"), "released update\n");
    EXPECT_EQ(held.read_all(), archive);
    EXPECT_EQ(http_exchange(http, "GET", "/update/patch_9.0.0.7.zip").body, archive) << "whole once released";
    EXPECT_EQ(service.stop(), 0);

    ServiceProcess plain(run({}));
    ASSERT_TRUE(plain.ready()) << plain.output() << plain.log();
    const std::string refused = hold_update("hold");
    EXPECT_TRUE(refused.starts_with("failed: mirvo-devservice: refused")) << refused;
    EXPECT_EQ(plain.stop(), 0);
}

TEST_F(OfferedUpdate, AFolderWithoutExactlyOneArchiveOrWithoutTheHttpSideRefusesTheStart) {
    const struct {
        std::vector<std::string> archives;
        bool http;
        std::string said;
    } cases[] = {
        {{}, true, "holds 0 archives"},
        {{"patch_9.0.0.2.zip", "patch_9.0.0.3.zip"}, true, "holds 2 archives"},
        {{"patch_9..2.zip", "patch_.zip", "patch_9.0.zip.zip", "patch_9.0.x.zip"}, true, "holds 0 archives"},
        {{"patch_9.0.0.2.zip"}, false, "needs the HTTP side"},
    };
    for (const auto& c : cases) {
        fs::remove_all(offered());
        fs::create_directories(offered());
        for (const std::string& name : c.archives) std::ofstream(offered() / name) << "zip";
        std::vector<std::string> arguments{"--data", folder_ / "data", "--offer-update",
                                           offered().string()};
        if (c.http) arguments.insert(arguments.end(), {"--http-port", "0"});
        ServiceProcess service({arguments, folder_ / "refused.txt"});
        EXPECT_FALSE(service.ready()) << c.said;
        EXPECT_EQ(service.wait_exit(), 1) << c.said;
        EXPECT_NE(service.log().find(c.said), std::string::npos) << service.log();
    }
}

}  // namespace
}  // namespace loopback_test
