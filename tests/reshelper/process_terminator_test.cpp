// bin/reshelper run from a temporary installation against copies of sleep inside it and a sleep
// outside it.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "hang_guard.h"
#include "temp_folder.h"
#include "test_folders.h"

namespace fs = std::filesystem;
using clock_type = std::chrono::steady_clock;

extern char** environ;

namespace {

pid_t spawn(const std::vector<std::string>& arguments) {
    std::vector<char*> pointers;
    for (const std::string& argument : arguments) pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawn(&pid, arguments[0].c_str(), nullptr, nullptr, pointers.data(), environ) == 0 ? pid
                                                                                                    : -1;
}

// The child's wait status once it ended within `timeout`, else -1 (it still runs).
int wait_for(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = clock_type::now() + timeout;
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (clock_type::now() > deadline) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return status;
}

class ProcessTerminatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(installation / "bin");
        fs::copy_file(test_folders::dist("/bin/reshelper"), installation / "bin/reshelper");
        fs::copy_file("/usr/bin/sleep", installation / "bin/sleep");
    }
    void TearDown() override {
        for (pid_t pid : started) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    pid_t start_sleep(const std::string& program) {
        const pid_t pid = spawn({program, "30"});
        if (pid > 0) started.push_back(pid);
        return pid;
    }
    // Runs reshelper on `line` split at blanks as a shell would; its exit status and duration.
    std::pair<int, std::chrono::milliseconds> run_reshelper(const std::string& line) {
        std::vector<std::string> arguments = {(installation / "bin/reshelper").string()};
        std::istringstream words(line);
        for (std::string word; words >> word;) arguments.push_back(word);
        const auto begin = clock_type::now();
        const pid_t pid = spawn(arguments);
        const int status = wait_for(pid, hang_guard::limit(std::chrono::seconds(10)));
        return {status, std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - begin)};
    }
    // A killed process has ended once reshelper returns; the grace covers the kernel's reaping.
    bool ended(pid_t pid) {
        const int status = wait_for(pid, std::chrono::milliseconds(ended_grace_ms));
        if (status == -1) return false;
        std::erase(started, pid);
        return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

    static constexpr int ended_grace_ms = 200;
    TempFolder root;
    fs::path installation = root.path() / "install";
    std::vector<pid_t> started;
};

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

TEST_F(ProcessTerminatorTest, CommandLineEndsAnInstalledProcessAfterItsDelay) {
    const struct {
        const char* line;  // A and B: the two sleeps inside the installation
        bool ends_a;
        bool ends_b;
        bool waits;
    } cases[] = {
        {"kp pid:A t:500", true, false, true},
        {"-kp t:500 pid:A", true, false, true},
        {"-kp  pid:A   t:500", true, false, true},
        {"-kp pid:A -kp pid:B", true, true, false},
        {"kp pid:0", false, false, false},
        {"kp pid:A pid:0", false, false, false},
        {"kp t:500", false, false, true},
        {"kp", false, false, false},
        {"xx pid:A", false, false, false},
        {"kp pid:12ab", false, false, false},
        {"kp pid:A t:12ab", false, false, false},
        {"kp pid:A t:", false, false, false},
        {"kp pid:99999999999", false, false, false},
        {"kp pid:A t:99999999999", false, false, false},
    };
    for (const auto& c : cases) {
        const std::string sleep = (installation / "bin/sleep").string();
        const pid_t a = start_sleep(sleep), b = start_sleep(sleep);
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        const std::string line = replace_all(replace_all(c.line, "pid:A", "pid:" + std::to_string(a)),
                                             "pid:B", "pid:" + std::to_string(b));
        const auto [status, took] = run_reshelper(line);
        SCOPED_TRACE(c.line);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        if (c.waits) {
            EXPECT_GE(took.count(), 500);
        }
        EXPECT_EQ(ended(a), c.ends_a);
        EXPECT_EQ(ended(b), c.ends_b);
    }
}

TEST_F(ProcessTerminatorTest, ProcessOutsideTheInstallationIsUntouched) {
    const pid_t outside = start_sleep("/usr/bin/sleep");
    ASSERT_GT(outside, 0);
    const auto [status, took] = run_reshelper("kp pid:" + std::to_string(outside));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(ended(outside));
}

}  // namespace
