#include "crashsend/upload.h"

#include <algorithm>
#include <arpa/inet.h>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <hang_guard.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <winport/profile.h>
#include <winport/service_keys.h>

#include "crashsend/upload_settings.h"
#include "crashsend_fixture.h"

namespace fs = std::filesystem;
using crashsend::Upload;

namespace {

std::vector<std::string> transfer_commands(const std::vector<std::string>& commands) {
    std::vector<std::string> kept;
    for (const std::string& line : commands) {
        for (const char* verb : {"STOR ", "APPE ", "SIZE ", "RNFR ", "RNTO "}) {
            if (line.starts_with(verb)) kept.push_back(line);
        }
    }
    return kept;
}

// A server on 127.0.0.1 that accepts every connection and never says a word.
class SilentServer {
public:
    SilentServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        const bool bound = ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                           ::listen(listener_, 16) == 0 &&
                           ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) == 0;
        port_ = bound ? ntohs(address.sin_port) : 0;
        acceptor_ = std::thread([this] {
            for (;;) {
                const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (connection < 0) return;
                const std::lock_guard lock(mutex_);
                connections_.push_back(connection);
            }
        });
    }
    ~SilentServer() {
        ::shutdown(listener_, SHUT_RDWR);
        acceptor_.join();
        ::close(listener_);
        for (const int connection : connections_) ::close(connection);
    }
    int port() const { return port_; }
    std::size_t accepted() {
        const std::lock_guard lock(mutex_);
        return connections_.size();
    }

private:
    int listener_ = -1;
    int port_ = 0;
    std::thread acceptor_;
    std::mutex mutex_;
    std::vector<int> connections_;
};

class UploadTest : public CrashsendTest {
protected:
    std::string make_archive(const std::string& name, std::size_t size) {
        const std::string path = work(name);
        write_file(path, pattern_bytes(size));
        return path;
    }
};

TEST_F(UploadTest, FreshReportGoesToTmpNameAndIsRenamed) {
    start_server();
    const std::string archive = make_archive("crash-1.7z", 200 * 1024);

    ASSERT_TRUE(Upload::instance().upload(archive, false));

    EXPECT_EQ(transfer_commands(server->commands()),
              (std::vector<std::string>{"STOR crash-1.7z.tmp", "APPE crash-1.7z.tmp", "RNFR crash-1.7z.tmp",
                                        "RNTO crash-1.7z"}));
    EXPECT_EQ(names_in(server->root_folder()), std::vector<std::string>{"crash-1.7z"});
    EXPECT_EQ(read_file(server->root_folder() + "/crash-1.7z"), read_file(archive));
}

TEST_F(UploadTest, CutTransferIsResumedFromTheServersSize) {
    peers::ftp_faults cut;
    cut.cut_first_stor = 64 * 1024;
    start_server(cut);
    const std::string archive = make_archive("crash-2.7z", 300 * 1024);

    ASSERT_TRUE(Upload::instance().upload(archive, false));

    const std::vector<std::string> commands = transfer_commands(server->commands());
    ASSERT_GE(commands.size(), 3u);
    EXPECT_EQ(commands[0], "STOR crash-2.7z.tmp");
    EXPECT_EQ(commands[1], "SIZE crash-2.7z.tmp");
    EXPECT_EQ(commands[2], "APPE crash-2.7z.tmp");
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "STOR crash-2.7z.tmp"), 1);
    EXPECT_EQ(names_in(server->root_folder()), std::vector<std::string>{"crash-2.7z"});
    EXPECT_EQ(read_file(server->root_folder() + "/crash-2.7z"), read_file(archive));
}

TEST_F(UploadTest, ResumeAppendsToAPartialTmpAtOnce) {
    start_server();
    const std::string archive = make_archive("crash-3.7z", 100 * 1024);
    write_file(server->root_folder() + "/crash-3.7z.tmp", read_file(archive).substr(0, 40000));

    ASSERT_TRUE(Upload::instance().upload(archive, true));

    const std::vector<std::string> commands = transfer_commands(server->commands());
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0], "SIZE crash-3.7z.tmp");
    EXPECT_EQ(commands[1], "APPE crash-3.7z.tmp");
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "STOR crash-3.7z.tmp"), 0);
    EXPECT_EQ(read_file(server->root_folder() + "/crash-3.7z"), read_file(archive));
}

// What the server holds decides where the transfer goes on: nothing yet (the archive is sent
// whole) or a ".tmp" longer than the archive (it cannot be the archive's start: sent again from the beginning).
TEST_F(UploadTest, ResumeWithoutAMatchingStartSendsTheWholeFile) {
    struct Case {
        const char* name;
        std::size_t stale_size;  // 0: no ".tmp" on the server
    };
    for (const Case& c : {Case{"none.7z", 0}, Case{"longer.7z", 90000}}) {
        SCOPED_TRACE(c.name);
        start_server();
        const std::string archive = make_archive(c.name, 50000);
        if (c.stale_size > 0)
            write_file(server->root_folder() + "/" + c.name + ".tmp", pattern_bytes(c.stale_size));

        ASSERT_TRUE(Upload::instance().upload(archive, true));

        EXPECT_EQ(names_in(server->root_folder()), std::vector<std::string>{c.name});
        EXPECT_EQ(read_file(server->root_folder() + "/" + c.name), read_file(archive));
    }
}

TEST_F(UploadTest, RefusedSizeGivesFiveAttemptsWithAPauseAfterEach) {
    peers::ftp_faults refuse;
    refuse.refuse_size = true;
    start_server(refuse);
    const std::string archive = make_archive("crash-4.7z", 10000);

    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(Upload::instance().upload(archive, true));
    const auto took = std::chrono::steady_clock::now() - started;

    const std::vector<std::string> commands = transfer_commands(server->commands());
    EXPECT_EQ(commands, std::vector<std::string>(5, "SIZE crash-4.7z.tmp"));
    EXPECT_GE(took, 5 * short_pause);
    EXPECT_TRUE(fs::exists(archive));
    EXPECT_TRUE(names_in(server->root_folder()).empty());
}

// Each attempt ends at the connect limit or at its own, whichever comes first: a server that
// never greets cannot hold an upload (and the host's start that runs it) for libcurl's own five
// minutes per attempt.
TEST_F(UploadTest, AServerThatAcceptsAndNeverGreetsEndsEveryAttemptAtItsLimits) {
    SilentServer silent;
    ASSERT_NE(silent.port(), 0);
    write_setting(L"crashlog_upload", "ftp://127.0.0.1:" + std::to_string(silent.port()));
    const std::string archive = make_archive("crash-5.7z", 10000);
    using std::chrono::milliseconds;
    const struct {
        const char* what;
        milliseconds connect, attempt;
        bool resume;
    } cases[] = {
        {"the connect limit, a fresh report", milliseconds(200), std::chrono::minutes(5), false},
        {"the connect limit, a pending archive", milliseconds(200), std::chrono::minutes(5), true},
        {"the attempt's limit", std::chrono::minutes(5), milliseconds(200), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        crashsend::UploadLimits limits;
        limits.connect = c.connect;
        limits.attempt = c.attempt;
        Upload::instance().set_limits(limits);
        const bool resume = c.resume;
        const std::size_t before = silent.accepted();
        auto upload =
            std::async(std::launch::async, [&] { return Upload::instance().upload(archive, resume); });
        ASSERT_EQ(upload.wait_for(hang_guard::limit(std::chrono::seconds(30))), std::future_status::ready);
        EXPECT_FALSE(upload.get());
        // The last connection may still wait in the backlog for the acceptor.
        hang_guard::poll_until([&] { return silent.accepted() >= before + 5; }, std::chrono::seconds(10));
        EXPECT_EQ(silent.accepted() - before, 5u);
        EXPECT_TRUE(fs::exists(archive));
    }
}

TEST_F(UploadTest, BaseUrlPathFoldersAreCreated) {
    start_server({}, "/crash/2026");
    const std::string archive = make_archive("crash-5.7z", 5000);

    ASSERT_TRUE(Upload::instance().upload(archive, false)) << server->output();

    EXPECT_EQ(read_file(server->root_folder() + "/crash/2026/crash-5.7z"), read_file(archive));
}

// The settings key wins; without it the installed service key serves; without both nothing is sent.
TEST_F(UploadTest, BaseUrlComesFromTheSettingsElseTheServiceKey) {
    start_server();
    const std::string archive = make_archive("crash-6.7z", 5000);
    ASSERT_TRUE(
        winport::write_profile_string(L"crash", L"crashlog_upload", L"", crashsend::crash_settings_file()));

    EXPECT_FALSE(Upload::instance().upload(archive, false));
    EXPECT_TRUE(server->commands().empty());

    write_file(work("service_keys.ini"), "[keys]\ncrashlog_upload=" + server->base_url() + "\n");
    winport::set_service_keys_file(widen(work("service_keys.ini")));
    EXPECT_TRUE(Upload::instance().upload(archive, false));
    EXPECT_EQ(read_file(server->root_folder() + "/crash-6.7z"), read_file(archive));
}

TEST_F(UploadTest, TraceShowsTheCommandsButNotThePassword) {
    start_server();
    write_setting(L"trace", "1");
    const std::string archive = make_archive("crash-7.7z", 5000);

    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Upload::instance().upload(archive, false));
    const std::string output =
        testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();

    EXPECT_NE(output.find("PASS ****"), std::string::npos) << output;
    EXPECT_NE(output.find("RNTO crash-7.7z"), std::string::npos) << output;
    EXPECT_EQ(output.find(peers::ftp_peer::password), std::string::npos) << output;
}

TEST_F(UploadTest, NoTraceWithoutTheSetting) {
    start_server();
    const std::string archive = make_archive("crash-8.7z", 5000);

    testing::internal::CaptureStderr();
    EXPECT_TRUE(Upload::instance().upload(archive, false));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(UploadTest, OnlyFtpUrlsAreFollowed) {
    write_setting(L"crashlog_upload", "file://" + work("elsewhere"));
    fs::create_directory(work("elsewhere"));
    const std::string archive = make_archive("crash-9.7z", 5000);

    EXPECT_FALSE(Upload::instance().upload(archive, false));
    EXPECT_TRUE(names_in(work("elsewhere")).empty());
}

}  // namespace
