// bin/reshelper run from a temporary installation against copies of sleep inside it and a sleep
// outside it.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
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

// Whether the child has ended (a look that leaves it to be reaped).
bool has_ended(pid_t pid) {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Whether a kill has reached the child, a look: it ended, is on its way out (a zombie, or
// exiting), or holds a pending SIGKILL. Once the sender has returned, every kill it sent has.
bool kill_reached(pid_t pid) {
    if (has_ended(pid)) return true;
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("State:") && line.find('Z') != std::string::npos) return true;
        if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) {
            if (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGKILL - 1))) return true;
        }
    }
    std::ifstream stat_file("/proc/" + std::to_string(pid) + "/stat");
    const std::string stat{std::istreambuf_iterator<char>(stat_file), {}};
    std::istringstream after_name(stat.substr(stat.rfind(')') + 1));
    std::string field;
    for (int i = 0; i < 7; ++i) after_name >> field;  // state, ppid, pgrp, session, tty, tpgid, flags
    constexpr unsigned long kExiting = 0x4;            // PF_EXITING
    return !field.empty() && (std::stoul(field) & kExiting) != 0;
}

// The child's wait status once it ended (or -1 when the guarded `limit` passed first).
int end_status(pid_t pid, std::chrono::milliseconds limit) {
    if (!hang_guard::poll_until([pid] { return has_ended(pid); }, limit)) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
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
        const int status = end_status(pid, std::chrono::seconds(10));
        return {status, std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - begin)};
    }
    // A process reshelper killed ends by SIGKILL (the kernel reaps it a moment after reshelper
    // returned); one it left alone has no kill on its way once reshelper returned.
    void expect_killed(pid_t pid, bool killed) {
        if (!killed) {
            EXPECT_FALSE(kill_reached(pid)) << pid << " was left alone";
            return;
        }
        const int status = end_status(pid, std::chrono::seconds(10));
        ASSERT_NE(status, -1) << pid << " was killed";
        std::erase(started, pid);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << pid << " was killed";
    }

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
        expect_killed(a, c.ends_a);
        expect_killed(b, c.ends_b);
    }
}

TEST_F(ProcessTerminatorTest, ProcessOutsideTheInstallationIsUntouched) {
    const pid_t outside = start_sleep("/usr/bin/sleep");
    ASSERT_GT(outside, 0);
    const auto [status, took] = run_reshelper("kp pid:" + std::to_string(outside));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    expect_killed(outside, false);
}

}  // namespace
