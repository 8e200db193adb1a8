// The runner of every ctest entry, run over small shell programs: what an entry sees of the
// machine, and what becomes of the processes it leaves.
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <signal.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "temp_folder.h"
#include "test_folders.h"

namespace fs = std::filesystem;

namespace {

struct run_result {
    int status = 0;  // waitpid's status of the runner
    std::string output;
};

// Runs `script` with sh under the runner, its output (both streams) collected in `scratch`; the
// processes it leaves have `grace` seconds to end on their own.
run_result run_apart(const fs::path& scratch, const std::string& script, const std::string& grace = "0") {
    const std::string grace_option = "--grace=" + grace;
    const fs::path out = scratch / "out.txt";
    const pid_t pid = fork();
    if (pid == 0) {
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        execl(test_folders::test_bin("/test_apart"), "test_apart", grace_option.c_str(), "/bin/sh", "-c",
              script.c_str(), nullptr);
        _exit(126);
    }
    run_result result;
    waitpid(pid, &result.status, 0);
    std::ifstream in(out);
    result.output.assign(std::istreambuf_iterator<char>(in), {});
    return result;
}

bool process_runs(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const size_t state = text.rfind(')');
    return !text.empty() && state != std::string::npos && text.substr(state + 2, 1) != "Z";
}

}  // namespace

TEST(TestApart, TheEntrysFoldersAreItsOwnAndGoWithIt) {
    TempFolder scratch;
    setenv("MIRVO_AUTOCLOSE", "1", 1);
    setenv("DISPLAY", ":4242", 1);
    setenv("MIRVO_KEEP_GRABS", "1", 1);
    const std::string own_home = std::getenv("HOME") ? std::getenv("HOME") : "";
    const run_result run =
        run_apart(scratch.path(),
                  "for v in HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR "
                  "TMPDIR MIRVO_AUTOCLOSE DISPLAY MIRVO_KEEP_GRABS; do eval echo \"$v=\\$$v\"; done;"
                  "touch \"$HOME/written\" && ls -d \"$XDG_CACHE_HOME\" \"$XDG_RUNTIME_DIR\" \"$TMPDIR\"");
    unsetenv("MIRVO_AUTOCLOSE");
    unsetenv("DISPLAY");
    unsetenv("MIRVO_KEEP_GRABS");
    ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.output;
    std::istringstream lines(run.output);
    std::string home;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("HOME=", 0) == 0) home = line.substr(5);
    }
    ASSERT_FALSE(home.empty()) << run.output;
    EXPECT_NE(home, own_home);
    const std::string folder = fs::path(home).parent_path().string();
    for (const char* variable :
         {"XDG_CONFIG_HOME=", "XDG_DATA_HOME=", "XDG_CACHE_HOME=", "XDG_RUNTIME_DIR=", "TMPDIR="})
        EXPECT_NE(run.output.find(std::string(variable) + folder + "/"), std::string::npos)
            << variable << run.output;
    EXPECT_NE(run.output.find("MIRVO_AUTOCLOSE=\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("DISPLAY=\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("MIRVO_KEEP_GRABS=1\n"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(folder)) << "the entry's folder outlived it: " << folder;
}

TEST(TestApart, APeerLeftRunningIsNamedKilledAndFailsTheEntry) {
    TempFolder scratch;
    // The peer is orphaned at once: its parent, the shell, ends before it.
    const run_result run = run_apart(scratch.path(), "sleep 300 & echo \"peer=$!\"");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.output;
    EXPECT_EQ(WEXITSTATUS(run.status), 1) << run.output;
    const size_t at = run.output.find("peer=");
    ASSERT_NE(at, std::string::npos) << run.output;
    const int peer = std::stoi(run.output.substr(at + 5));
    // Named by the program it runs then: the shell's fork may not have become `sleep` yet.
    EXPECT_NE(run.output.find("(pid " + std::to_string(peer) + ") still ran after the test ended"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(process_runs(peer)) << "the peer still runs";
}

TEST(TestApart, APeerThatEndsWithItsTestLeavesTheStatusAsItWas) {
    TempFolder scratch;
    const struct {
        const char* script;
        const char* grace;
        int code;
    } cases[] = {{"sleep 300 & peer=$!; kill $peer; wait $peer; exit 0", "0", 0},
                 // Still on its way when the test ends: it has the grace to end in.
                 {"(sleep 0.2; exit 0) & exit 0", "30", 0},
                 {"exit 77", "0", 77},
                 {"sleep 300 & exit 3", "0", 3}};
    for (const auto& one : cases) {
        const run_result run = run_apart(scratch.path(), one.script, one.grace);
        ASSERT_TRUE(WIFEXITED(run.status)) << one.script << run.output;
        EXPECT_EQ(WEXITSTATUS(run.status), one.code) << one.script << run.output;
    }
}

TEST(TestApart, AProgramEndedByASignalEndsTheEntryByTheSameSignal) {
    TempFolder scratch;
    const run_result run = run_apart(scratch.path(), "kill -SEGV $$");
    ASSERT_TRUE(WIFSIGNALED(run.status)) << run.output;
    EXPECT_EQ(WTERMSIG(run.status), SIGSEGV);
}
