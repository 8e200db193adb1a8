#include <chrono>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <json/writer.h>
#include <mutex>
#include <spawn.h>
#include <sstream>
#include <stop_token>
#include <sys/wait.h>
#include <thread>

#include "client_launch.h"
#include "own_process.h"
#include "uilib/window.h"
#include "webapi/result_codes.h"
#include "webapi_fixture.h"
#include "winport/process.h"
#include "winport/registry.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;

// Starts `program` with `arguments` and the caller's environment plus `extra` ("NAME=value").
pid_t spawn_with(const std::string& program, const std::vector<std::string>& arguments,
                 const std::vector<std::string>& extra) {
    std::vector<std::string> environment(extra);
    for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_text = {program};
    argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& entry : argv_text) argv.push_back(entry.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) == 0 ? pid : -1;
}

// The stand-in client installed as "ZClient-<unique>" of TestCo's TestMeet, and the J09 that names
// it. The name is the run's own: a client of that name running anywhere means "already running".
class WebApiJoin : public webapi_test::WebApiTest {
protected:
    void SetUp() override {
        WebApiTest::SetUp();
        std::filesystem::copy_file(WEBMEET_CLIENT, install_ / exe_);
        std::filesystem::permissions(install_ / exe_, std::filesystem::perms::owner_all);
        const auto root = winport::RegistryKey::root(winport::RegistryRoot::current_user);
        ASSERT_TRUE(root->create_subkey(L"SOFTWARE\\TestCo\\TestMeet")
                        ->set_string(L"Install Path", widen(install_.path().string())));
        j09_["Company"] = "TestCo";
        j09_["Product"] = "TestMeet";
        j09_["Exe"] = exe_;
        j09_["Language"] = "en_US";
        j09_["LayoutMode"] = 1;
        j09_["Param"]["session_type"] = 2;
        j09_["Param"]["room"] = "r-17";
        setenv("WEBMEET_CLIENT_OUT", out_.c_str(), 1);
        unsetenv("WEBMEET_CLIENT_GATE");
    }
    void TearDown() override {
        UiLib::SetTimerScale(1);
        for (const char* name : {"WEBMEET_CLIENT_OUT", "WEBMEET_CLIENT_MODE", "WEBMEET_CLIENT_GATE"})
            unsetenv(name);
        WebApiTest::TearDown();
    }

    int join(const char* mode) {
        setenv("WEBMEET_CLIENT_MODE", mode, 1);
        return webapi::LaunchClient(j09_);
    }

    // The stand-in's report, once it wrote `lines` lines or more (bounded wait).
    std::string report(size_t lines = 2) const {
        std::string text;
        hang_guard::poll_until(
            [&] {
                text = webapi_test::file_bytes(out_);
                return static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines;
            },
            10s, 10ms);
        return text;
    }

    // A client started by an earlier join may still be ending; the next join would find it running.
    void wait_until_client_ended() const {
        EXPECT_TRUE(hang_guard::poll_until([&] { return !webapi::IsProcessRunning(widen(exe_)); }, 20s, 10ms))
            << "the client of an earlier join still runs";
    }

    std::string styled_param() const { return Json::StyledWriter().write(j09_["Param"]); }

    TempFolder config_{"XDG_CONFIG_HOME"};
    TempFolder runtime_{"XDG_RUNTIME_DIR"};
    TempFolder install_;
    TempFolder scratch_;
    std::string exe_ = "ZClient-" + install_.path().filename().string();
    std::string out_ = scratch_ / "client.out";
    Json::Value j09_;
};

std::string first_line(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

TEST_F(WebApiJoin, AHelloGetsThePlainParameters) {
    ASSERT_EQ(join("hello"), webapi::WEBAPI_OK);
    const std::string text = report(3);
    const std::string args = first_line(text);
    ASSERT_TRUE(args.starts_with("args 4096 2 1 ")) << text;
    EXPECT_TRUE(args.ends_with(" en_US")) << args;
    const std::string param = styled_param();
    EXPECT_NE(text.find("plain " + std::to_string(param.size()) + "\n" + param), std::string::npos) << text;
}

TEST_F(WebApiJoin, AKeyGetsTheParametersEncryptedForIt) {
    j09_["Language"] = "";
    ASSERT_EQ(join("key"), webapi::WEBAPI_OK);
    const std::string text = report(3);
    const std::string args = first_line(text);
    EXPECT_EQ(std::count(args.begin(), args.end(), ' '), 4) << args;  // four numbers, no language
    const std::string param = styled_param();
    const size_t a = (param.size() / 16 + 1) * 16;
    const std::string head =
        "session " + std::to_string(4 + 128 + 4 + a) + " 128 " + std::to_string(a) + "\n";
    EXPECT_NE(text.find(head + param), std::string::npos) << text;
}

TEST_F(WebApiJoin, AHandOffThatCannotBeEncryptedSendsNothing) {
    EXPECT_EQ(join("bad_key"), webapi::WEBAPI_FAILED);
    EXPECT_NE(report(2).find("nothing"), std::string::npos);

    // Parameters whose cipher text does not fit the record.
    wait_until_client_ended();
    std::filesystem::remove(out_);
    j09_["Param"]["notes"] = std::string(webapi::kSessionRecordLimit, 'n');
    EXPECT_EQ(join("key"), webapi::WEBAPI_FAILED);
    EXPECT_NE(report(2).find("nothing"), std::string::npos);
}

TEST_F(WebApiJoin, RecordsOfAnotherShapeAreIgnoredUntilTheTimeOut) {
    UiLib::SetTimerScale(0.05);  // the minute of waiting takes three seconds
    for (const char* mode : {"hello:32416", "other_id", "short"}) {
        wait_until_client_ended();
        std::filesystem::remove(out_);
        EXPECT_EQ(join(mode), webapi::WEBAPI_CLIENT_TIMEOUT) << mode;
        EXPECT_NE(report(2).find("nothing"), std::string::npos) << mode;
    }
    EXPECT_NE(log_text().find("ERROR    : Launch Client Timeout!!!\r\n"), std::string::npos);
}

size_t thread_count() {
    size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) count += entry.exists();
    return count;
}

// A thread that runs until the case ends. A runtime may start a thread of its own with the
// process's first one (ThreadSanitizer's background thread, which then never ends): with this one
// started first, that thread is in a count taken afterwards.
class ParkedThread {
    std::jthread thread_{[](std::stop_token stop) {
        std::mutex mutex;
        std::condition_variable_any stopped;
        std::unique_lock lock(mutex);
        stopped.wait(lock, stop, [] { return false; });
    }};
};

// No thread of the library waits for a client it started: the library may be unloaded while the
// client runs on. Threads an earlier case of the same run started may still be ending while the
// count is taken, so it is taken in a process of the case's own; the join's own threads may still
// be ending when it returns, so the count is awaited, and it must be back while the client lives.
TEST_F(WebApiJoin, NoThreadOfTheLibraryWaitsForTheStartedClient) {
    if (::testing::UnitTest::GetInstance()->test_to_run_count() > 1) {
        EXPECT_EQ(run_current_test_alone(), 0) << "the case in a process of its own";
        return;
    }
    UiLib::SetTimerScale(0.01);  // the minute of waiting takes 0.6 s
    setenv("WEBMEET_CLIENT_LIFETIME_MS", "5000", 1);
    const ParkedThread parked;
    const size_t threads = thread_count();
    EXPECT_EQ(join("silent"), webapi::WEBAPI_CLIENT_TIMEOUT);
    unsetenv("WEBMEET_CLIENT_LIFETIME_MS");
    // The closed dialog's endpoint thread ends by itself after the join returned; a thread that
    // waits for the client stays while the client runs.
    hang_guard::poll_until(
        [&] { return thread_count() == threads || !webapi::IsProcessRunning(widen(exe_)); }, 20s, 10ms);
    EXPECT_EQ(thread_count(), threads);
    EXPECT_TRUE(webapi::IsProcessRunning(widen(exe_))) << "the client lives on";
    wait_until_client_ended();
}

TEST_F(WebApiJoin, AnotherProcessSendingToTheDialogGetsNothing) {
    const std::string gate = scratch_ / "gate";
    const std::string rogue_out = scratch_ / "rogue.out";
    setenv("WEBMEET_CLIENT_GATE", gate.c_str(), 1);
    // While the join waits, a second process of the same user sends its key to the dialog.
    int rogue_status = -1;
    std::thread rogue([&] {
        const std::string args = first_line(report(1));
        std::vector<std::string> arguments;
        std::istringstream words(args.starts_with("args ") ? args.substr(5) : std::string());
        for (std::string word; words >> word;) arguments.push_back(word);
        const pid_t pid = arguments.empty()
                              ? -1
                              : spawn_with(WEBMEET_CLIENT, arguments,
                                           {"WEBMEET_CLIENT_MODE=key", "WEBMEET_CLIENT_OUT=" + rogue_out,
                                            "WEBMEET_CLIENT_GATE="});
        if (pid > 0) waitpid(pid, &rogue_status, 0);
        std::ofstream(gate) << "open";
    });
    const int result = join("hello");
    rogue.join();
    EXPECT_EQ(result, webapi::WEBAPI_OK);
    // The second process ends by itself: a sanitizer's report would end it with another status.
    EXPECT_TRUE(WIFEXITED(rogue_status) && WEXITSTATUS(rogue_status) == 0) << rogue_status;
    const std::string rogue_report = webapi_test::file_bytes(rogue_out);
    EXPECT_NE(rogue_report.find("nothing"), std::string::npos) << rogue_report;
    EXPECT_EQ(rogue_report.find("session"), std::string::npos) << rogue_report;
    EXPECT_NE(report(3).find("plain "), std::string::npos);
}

TEST_F(WebApiJoin, NothingStartsForARunningClientOrAPathOutsideTheInstallFolder) {
    TempFolder elsewhere;
    std::string other_case = exe_;
    for (char& c : other_case) c = static_cast<char>(std::tolower(c));
    std::filesystem::copy_file("/bin/sleep", elsewhere.path() / other_case);
    const pid_t sleeper = spawn_with(elsewhere / other_case, {"30"}, {});
    ASSERT_GT(sleeper, 0);
    EXPECT_TRUE(hang_guard::poll_until([&] { return webapi::IsProcessRunning(widen(exe_)); }, 10s, 10ms))
        << "the stand-in named like the client runs";
    EXPECT_EQ(join("hello"), webapi::WEBAPI_CLIENT_RUNNING);
    kill(sleeper, SIGKILL);
    waitpid(sleeper, nullptr, 0);

    j09_["Exe"] = "../sh";
    EXPECT_EQ(join("hello"), webapi::WEBAPI_CLIENT_MISSING);
    j09_["Exe"] = "Missing";
    EXPECT_EQ(join("hello"), webapi::WEBAPI_CLIENT_MISSING);
    j09_.removeMember("Param");
    EXPECT_EQ(join("hello"), webapi::WEBAPI_BAD_TASK_DATA);
    EXPECT_FALSE(std::filesystem::exists(out_));
}

}  // namespace
