// The updater's handling of the installation's running processes. Copies of `sleep` and of the
// test's client peer stand in for the client's programs under the install root.
#include "mirvo_update/client_processes.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "hang_guard.h"

#include "updater_tree.h"
#include "winport/clock.h"
#include "winport/process_walk.h"
#include "winport/window_channel.h"

extern char** environ;

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace mirvo_update;

namespace {

// A program run in a process group of its own; the group is ended and reaped at the end.
class Running {
public:
    explicit Running(std::vector<std::string> argv) {
        std::vector<char*> args;
        for (auto& arg : argv) args.push_back(arg.data());
        args.push_back(nullptr);
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        if (posix_spawn(&pid_, args[0], nullptr, &attributes, args.data(), environ) != 0) pid_ = 0;
        posix_spawnattr_destroy(&attributes);
    }
    ~Running() {
        if (pid_ <= 0) return;
        ::kill(-pid_, SIGKILL);
        if (!ended_) ::waitpid(pid_, &status_, 0);
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

    pid_t pid() const { return pid_; }
    bool alive() {
        if (!ended_ && ::waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
        return !ended_;
    }
    // Waits (bounded) until it ended; its wait status.
    std::optional<int> ended(std::chrono::milliseconds limit = 5s) {
        for (const auto until = std::chrono::steady_clock::now() + hang_guard::limit(limit);
             std::chrono::steady_clock::now() < until;) {
            if (!alive()) return status_;
            std::this_thread::sleep_for(5ms);
        }
        return std::nullopt;
    }
    bool killed() { return ended() && WIFSIGNALED(status_) && WTERMSIG(status_) == SIGKILL; }

private:
    pid_t pid_ = 0;
    int status_ = 0;
    bool ended_ = false;
};

template <typename Condition>
bool wait_until(Condition condition, std::chrono::milliseconds limit = 5s) {
    for (const auto until = std::chrono::steady_clock::now() + hang_guard::limit(limit);
         std::chrono::steady_clock::now() < until;) {
        if (condition()) return true;
        std::this_thread::sleep_for(5ms);
    }
    return condition();
}

std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string sleep_program() {
    for (const char* candidate : {"/usr/bin/sleep", "/bin/sleep"})
        if (fs::exists(candidate)) return candidate;
    return "sleep";
}

class ClientProcesses : public UpdaterTree {
protected:
    void SetUp() override {
        init();
        // Other users may enter the tree (the other user's copy runs from it).
        for (const fs::path& folder : {top(), app(), bin()})
            fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        copy_program(sleep_program(), bin() / "crashsend");
        copy_program(CLIENT_PEER, bin() / "Mirvo");
        // The updater runs from the data root's update folder, outside the install root (not this
        // test program: its other cases may run beside this one and would be other updaters).
        own = fs::path(state.folders.data_root) / "update" / "mirvo_update";
        copy_program(CLIENT_PEER, own);
        state.folders.own_path = widen(own.string());
        state.window = 0x40000123u;
        state.start_tick = clock.steady_now();
        timing.sleep = [this](std::chrono::milliseconds poll) {
            clock.advance(poll);
            if (on_sleep) on_sleep();
            // The updater looks again once the processes its last round ended are gone: a kill
            // takes effect only once the killed process has run.
            const std::vector<pid_t> ended = killed_since_last_sleep();
            EXPECT_TRUE(wait_until([&] {
                const auto left = installation_processes(state.folders, false);
                return std::none_of(left.begin(), left.end(), [&](const auto& process) {
                    return std::find(ended.begin(), ended.end(), process.pid) != ended.end();
                });
            }));
        };
    }

    // The processes the updater's kill rounds logged since the last call.
    std::vector<pid_t> killed_since_last_sleep() {
        static const std::wstring kill_line = L"dlg_main::kill_all_app_process() kill_process path=";
        const auto lines = log_lines();
        std::vector<pid_t> pids;
        for (size_t at = lines_read_; at < lines.size(); ++at) {
            const std::wstring& line = lines[at];
            const size_t pid_at = line.rfind(L", pid=");
            if (line.rfind(kill_line, 0) == 0 && pid_at != std::wstring::npos)
                pids.push_back(static_cast<pid_t>(std::wcstol(line.c_str() + pid_at + 6, nullptr, 10)));
        }
        lines_read_ = lines.size();
        return pids;
    }

    static void copy_program(const fs::path& from, const fs::path& to) {
        fs::create_directories(to.parent_path());
        fs::copy_file(from, to, fs::copy_options::overwrite_existing);
        fs::permissions(to, fs::perms::owner_all | fs::perms::group_exec | fs::perms::group_read |
                                fs::perms::others_exec | fs::perms::others_read);
    }

    std::unique_ptr<Running> start_peer(const fs::path& program, const char* window_class,
                                        const fs::path& record) {
        auto peer = std::make_unique<Running>(
            std::vector<std::string>{program.string(), window_class, record.string()});
        const pid_t pid = peer->pid();
        EXPECT_TRUE(wait_until([&] {
            const auto endpoints = winport::list_channel_endpoints();
            return std::any_of(endpoints.begin(), endpoints.end(),
                               [&](const auto& e) { return e.pid == pid; });
        }));
        return peer;
    }

    double fake_seconds() const {
        return std::chrono::duration<double>(clock.steady_now() - state.start_tick).count();
    }

    int count(const std::wstring& line) const {
        const auto lines = log_lines();
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    fs::path own;
    winport::ManualClock clock;
    winport::ScopedClock scoped_clock{clock};
    wait_timing timing;
    std::function<void()> on_sleep;
    size_t lines_read_ = 0;
};

TEST_F(ClientProcesses, AClientGetsTheCloseNoticeAtTheFirstCheckAndLeaves) {
    const fs::path record = top() / "record";
    auto client = start_peer(bin() / "Mirvo", "ferlo_login", record);
    bool another_updater = false;
    EXPECT_TRUE(is_same_process_run(state, another_updater));
    EXPECT_FALSE(another_updater);

    std::string expected(2060, '\0');
    expected.replace(0, 12, "\x0A\x00\x00\x00\x23\x01\x00\x40\xFF\xFF\xFF\xFF", 12);
    EXPECT_EQ(read_all(record), expected);
    const auto status = client->ended();
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0);

    EXPECT_TRUE(wait_process_exit(state, timing));
    EXPECT_EQ(state.percent(), 20);
    EXPECT_EQ(state.base_percent, 20);
    EXPECT_EQ(count(L"dlg_download_patch::post_copy_data"), 1);
    EXPECT_EQ(count(L"dlg_main::is_same_process_run() path=" +
                    widen(fs::canonical(bin() / "Mirvo").string()) + L", path_root_lower=" +
                    state.folders.install_root + L", path_app_lower=" + state.folders.own_path),
              1);
    EXPECT_EQ(count(L"dlg_main::kill_all_app_process()"), 0);
}

TEST_F(ClientProcesses, ProcessesThatStayAreEndedTenSecondsAfterTheStart) {
    // The first process found has no window: the client behind it hears nothing.
    Running helper({(bin() / "crashsend").string(), "1000"});
    ASSERT_TRUE(wait_until([&] { return !installation_processes(state.folders, false).empty(); }));
    const fs::path record = top() / "record";
    auto client = start_peer(bin() / "Mirvo", "ferlo_main", record);
    if (helper.pid() > client->pid()) GTEST_SKIP() << "process ids wrapped: the client would be found first";

    bool ended_early = false;
    on_sleep = [&] {
        if (fake_seconds() <= 10.0 && (!helper.alive() || !client->alive())) ended_early = true;
    };
    EXPECT_TRUE(wait_process_exit(state, timing));
    EXPECT_FALSE(ended_early);
    EXPECT_GT(fake_seconds(), 10.0);
    EXPECT_TRUE(helper.killed());
    EXPECT_TRUE(client->killed());
    EXPECT_FALSE(fs::exists(record));
    EXPECT_EQ(state.percent(), 20);
    EXPECT_GE(count(L"dlg_main::kill_all_app_process()"), 1);
}

TEST_F(ClientProcesses, CopiesStartedAgainFailTheUpdateAfterTheTenthRound) {
    // An outside loop starts the copy again whenever it ends; each poll waits until it is back.
    Running loop(
        {"/bin/sh", "-c", "exec 2>/dev/null; while :; do \"$0\" 1000; done", (bin() / "crashsend").string()});
    const auto copies = [&] {
        std::vector<pid_t> pids;
        for (const auto& process : installation_processes(state.folders, false)) pids.push_back(process.pid);
        return pids;
    };
    ASSERT_TRUE(wait_until([&] { return !copies().empty(); }));
    std::vector<pid_t> before = copies();
    on_sleep = [&] {
        // After a round of ending (from 11 s on), a new copy replaces the ended one.
        if (fake_seconds() > 11.0) {
            EXPECT_TRUE(wait_until([&] {
                const std::vector<pid_t> now = copies();
                return !now.empty() && std::none_of(now.begin(), now.end(), [&](pid_t pid) {
                    return std::find(before.begin(), before.end(), pid) != before.end();
                });
            }));
        }
        before = copies();
    };
    EXPECT_FALSE(wait_process_exit(state, timing));
    EXPECT_EQ(state.status(), e_update_status_failed);
    EXPECT_EQ(count(L"dlg_main::kill_all_app_process()"), 10);
    EXPECT_EQ(state.percent(), 0);
    EXPECT_TRUE(loop.alive());
}

TEST_F(ClientProcesses, AnotherUpdaterOfTheSameProgramIsReportedAndLeftAlone) {
    const fs::path record = top() / "record";
    auto other = start_peer(own, "ferlo_main", record);

    bool another_updater = false;
    EXPECT_TRUE(is_same_process_run(state, another_updater));
    EXPECT_TRUE(another_updater);
    clock.advance(11s);
    EXPECT_FALSE(wait_process_exit(state, timing));
    EXPECT_EQ(state.status(), e_update_status_exist);
    EXPECT_TRUE(other->alive());
    EXPECT_FALSE(fs::exists(record));
    EXPECT_EQ(count(L"dlg_main::kill_all_app_process()"), 0);
}

TEST_F(ClientProcesses, ProcessesOutsideTheRootOrOfAnotherUserAreNeverTouched) {
    const fs::path outside = top() / "other" / "bin" / "crashsend";
    copy_program(sleep_program(), outside);
    Running outside_copy({outside.string(), "1000"});
    std::unique_ptr<Running> other_user;
    if (::geteuid() == 0)
        other_user = std::make_unique<Running>(
            std::vector<std::string>{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                     (bin() / "crashsend").string(), "1000"});
    // Wait until both run their programs (the other user's once setpriv has started it).
    ASSERT_TRUE(wait_until([&] {
        const auto images = winport::list_process_images();
        const auto runs = [&](const fs::path& program, uid_t owner) {
            return std::any_of(images.begin(), images.end(), [&](const auto& image) {
                return image.program_path == widen(fs::canonical(program).string()) && image.owner == owner;
            });
        };
        return runs(outside, ::geteuid()) && (!other_user || runs(bin() / "crashsend", 65534));
    }));
    bool another_updater = false;
    EXPECT_FALSE(is_same_process_run(state, another_updater));

    Running own_copy({(bin() / "crashsend").string(), "1000"});
    ASSERT_TRUE(wait_until([&] { return !installation_processes(state.folders, false).empty(); }));
    EXPECT_TRUE(wait_process_exit(state, timing));
    EXPECT_TRUE(own_copy.killed());
    EXPECT_TRUE(outside_copy.alive());
    if (!other_user) GTEST_SKIP() << "another user's process needs root to start";
    EXPECT_TRUE(other_user->alive());
}

TEST_F(ClientProcesses, TheFileSystemRootHoldsNoInstallation) {
    Running helper({(bin() / "crashsend").string(), "1000"});
    ASSERT_TRUE(wait_until([&] { return !installation_processes(state.folders, false).empty(); }));
    state.folders.install_root = L"/";
    EXPECT_TRUE(installation_processes(state.folders, true).empty());
    kill_all_app_process(state);
    EXPECT_TRUE(helper.alive());
}

TEST_F(ClientProcesses, ATakenOverProcessIdIsNotHit) {
    Running helper({(bin() / "crashsend").string(), "1000"});
    ASSERT_TRUE(wait_until([&] { return !installation_processes(state.folders, false).empty(); }));
    EXPECT_FALSE(kill_process(helper.pid(), widen((bin() / "other_program").string())));
    EXPECT_TRUE(helper.alive());
    EXPECT_EQ(count(L"dlg_main::kill_process() TerminateProcess failed, err=3"), 1);
    EXPECT_TRUE(kill_process(helper.pid(), widen(fs::canonical(bin() / "crashsend").string())));
    EXPECT_TRUE(helper.killed());
}

}  // namespace
