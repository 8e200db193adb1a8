// The login window's workers against the HTTP side of the loopback service: the directory check
// and the crash configuration.
#include "ferlo_host/login_workers.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "hang_guard.h"
#include "http_client_impl.h"
#include "peers/loopback/http_peer.h"
#include "temp_folder.h"
#include "winport/profile.h"

using namespace ferlo;
using peers::loopback::scripted_answer;

namespace {

std::wstring wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());
}

qel::curl::http_client_interface* real_client() {
    return new qel::curl::http_client_impl;
}

// A port nothing listens on: bound, never listening, so a connection is refused.
class refused_port {
public:
    refused_port() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t size = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
    }
    ~refused_port() { close(fd_); }
    uint16_t port() const { return port_; }

private:
    int fd_ = -1;
    uint16_t port_ = 0;
};

struct check_outcome {
    std::vector<std::pair<int32_t, int32_t>> errors;
    std::vector<std::pair<std::wstring, std::wstring>> logins;
};

check_outcome run(const directory_check& check, const http_client_factory& factory = real_client) {
    check_outcome outcome;
    run_directory_check(
        check, factory, [&](int32_t code, int32_t detail) { outcome.errors.emplace_back(code, detail); },
        [&](const std::wstring& account, const std::wstring& password) {
            outcome.logins.emplace_back(account, password);
        });
    return outcome;
}

}  // namespace

TEST(DirectoryCheck, QueryValuesArePercentEncodedBytesOfTheText) {
    const struct {
        std::wstring value;
        std::string encoded;
    } cases[] = {
        {L"张三&x", "%E5%BC%A0%E4%B8%89%26x"},
        {L"a-b.c_d~e", "a-b.c_d~e"},
        {L"p w+=/?%", "p%20w%2B%3D%2F%3F%25"},
        {L"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(directory_query_value(c.value), c.encoded);
}

TEST(DirectoryCheck, AnswersOfTheDirectoryDecideTheLoginAgainstTheHttpPeer) {
    peers::loopback::http_peer peer;
    ASSERT_NE(peer.start(), 0);
    const struct {
        std::string path;
        std::string body;
        bool logs_in;
    } cases[] = {{"/true", "TRUE", true},
                 {"/True", "true", true},
                 {"/false", "false", false},
                 {"/spaced", "true ", false}};
    for (const auto& c : cases) {
        scripted_answer answer;
        answer.body = c.body;
        peer.script(c.path, answer);
        const check_outcome outcome = run({L"张三&x", L"p&w d", wide(peer.url(c.path)), L"service-pwd"});
        if (c.logs_in) {
            ASSERT_EQ(outcome.logins.size(), 1u) << c.body;
            EXPECT_EQ(outcome.logins[0].first, L"张三&x");
            EXPECT_EQ(outcome.logins[0].second, L"service-pwd")
                << "the login goes on with the configured password";
            EXPECT_TRUE(outcome.errors.empty());
        } else {
            EXPECT_TRUE(outcome.logins.empty()) << c.body;
            EXPECT_EQ(outcome.errors, (std::vector<std::pair<int32_t, int32_t>>{{-600, 30603}})) << c.body;
        }
    }
    const auto requests = peer.requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/true?pwd=p%26w%20d&username=%E5%BC%A0%E4%B8%89%26x");
}

TEST(DirectoryCheck, NoAnswerOrNoHttpComponentEndsOnTheErrorPanel) {
    refused_port refused;
    const std::wstring url = L"http://127.0.0.1:" + std::to_wstring(refused.port()) + L"/check";
    EXPECT_EQ(run({L"u", L"p", url, L"x"}).errors,
              (std::vector<std::pair<int32_t, int32_t>>{{-405, 0xFFFFF}}));
    EXPECT_EQ(
        run({L"u", L"p", url, L"x"}, [] { return static_cast<qel::curl::http_client_interface*>(nullptr); })
            .errors,
        (std::vector<std::pair<int32_t, int32_t>>{{-605, 0xFFFFF}}));
}

TEST(CrashConfig, WritesTheKeysGivenAndTheDumpTypeOfTheDownloadedFile) {
    TempFolder runtime("XDG_RUNTIME_DIR");
    peers::loopback::http_peer peer;
    ASSERT_NE(peer.start(), 0);
    scripted_answer conf;
    conf.body = "[Config]\nMINIDUMP_TYPE=6\n";
    peer.script("/crash.ini", conf);

    const std::wstring file = crash_config_file();
    ASSERT_EQ(file, widen((runtime.path() / "mirvo/temp/qel_crash_conf.tmp").string()));
    write_crash_config(L"", L"", real_client);
    EXPECT_FALSE(std::filesystem::exists(runtime.path() / "mirvo/temp/qel_crash_conf.tmp"))
        << "empty keys are not written";

    write_crash_config(L"http://up.example/crash/", wide(peer.url("/crash.ini")), real_client);
    EXPECT_EQ(winport::get_profile_string(L"crash", L"crashlog_upload", L"", file, 1024),
              L"http://up.example/crash/");
    EXPECT_EQ(winport::get_profile_string(L"crash", L"crashlog_http", L"", file, 1024),
              wide(peer.url("/crash.ini")));
    // The fetch runs on a thread of its own.
    ASSERT_TRUE(hang_guard::poll_until(
        [&] { return !winport::get_profile_string(L"crash", L"dump_type", L"", file, 64).empty(); },
        std::chrono::seconds(10), std::chrono::milliseconds(5)))
        << "the fetch wrote the dump type";
    EXPECT_EQ(winport::get_profile_string(L"crash", L"dump_type", L"", file, 64), L"6");

    // A file without the key gives the default; a failed download writes nothing.
    scripted_answer empty;
    empty.body = "[Other]\n";
    peer.script("/plain.ini", empty);
    fetch_dump_type(wide(peer.url("/plain.ini")), real_client);
    EXPECT_EQ(winport::get_profile_string(L"crash", L"dump_type", L"", file, 64), L"2");
    winport::write_profile_string(L"crash", L"dump_type", L"9", file);
    fetch_dump_type(wide(peer.url("/missing.ini")), real_client);
    EXPECT_EQ(winport::get_profile_string(L"crash", L"dump_type", L"", file, 64), L"9");
}

// The host unloads the HTTP component after the login window's workers: ending them cancels a
// transfer a server holds and joins the threads, so none is left inside the component.
TEST(LoginWorkers, EndingThemCancelsHeldTransfersAndJoinsTheThreads) {
    TempFolder runtime("XDG_RUNTIME_DIR");
    peers::loopback::http_peer peer;
    ASSERT_NE(peer.start(), 0);
    scripted_answer held;
    held.body = "[Config]\n";
    held.held = true;
    peer.script("/crash.ini", held);
    peer.script("/check", held);

    write_crash_config(L"", wide(peer.url("/crash.ini")), real_client);
    std::mutex lock;
    std::vector<int32_t> errors;
    login_worker_threads::instance().start(real_client, [&](const http_client_factory& tracked) {
        run_directory_check(
            {L"u", L"p", wide(peer.url("/check")), L"x"}, tracked,
            [&](int32_t code, int32_t) {
                std::lock_guard hold(lock);
                errors.push_back(code);
            },
            [](const std::wstring&, const std::wstring&) {});
    });
    ASSERT_TRUE(peer.wait_for_requests(2, hang_guard::limit(std::chrono::seconds(10))));

    // The peer holds both answers until it stops: an end that waited for them never comes.
    EXPECT_TRUE(login_worker_threads::instance().end_all(hang_guard::limit(std::chrono::seconds(10))));
    std::lock_guard hold(lock);
    EXPECT_EQ(errors, std::vector<int32_t>{-405}) << "the check ended as one without an answer";
    EXPECT_EQ(winport::get_profile_string(L"crash", L"dump_type", L"", crash_config_file(), 64), L"");
}
