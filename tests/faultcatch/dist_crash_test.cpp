// End to end: a copy of the install tree started offscreen, ended by SIGSEGV from outside. The
// loaded crash handler writes the report and the real crashsend packs it and, after its
// (unattended) box, sends it to a local FTP server.
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <peers/ftp_peer.h>
#include <peers/run_tool.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <winport/private_temp.h>
#include <winport/profile.h>

#include "dist_as_built.h"
#include "hang_guard.h"
#include "temp_folder.h"
#include "test_folders.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

extern char** environ;

namespace {

// A file that does not exist yet reads as empty text, which lets the test poll the host's output
// without checking for the file first.
std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Tests the condition before the deadline, so one that already holds returns without sleeping, and
// it is tested once more after the last sleep.
bool wait_until(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(limit);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

std::vector<fs::path> archives_in(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".7z") found.push_back(entry.path());
    return found;
}

TEST(DistCrash, KilledHostLeavesAnArchiveThatReachesTheServer) {
    TempFolder root;
    const TempFolder runtime("XDG_RUNTIME_DIR");
    const fs::path home = root.path() / "home";
    const fs::path copy = root.path() / "dist";
    ASSERT_TRUE(copy_dist_as_built(copy));

    peers::ftp_peer server;
    ASSERT_TRUE(server.running()) << server.error();
    const std::wstring temp = winport::private_temp_folder();
    ASSERT_FALSE(temp.empty());
    // The server's address has to be stored before the host starts; neither the host's arguments
    // nor its environment carry it.
    ASSERT_TRUE(winport::write_profile_string(L"crash", L"crashlog_upload", widen(server.base_url()),
                                              temp + L"qel_crash_conf.tmp"));

    // The environment is built from nothing instead of inherited, which keeps the user's own
    // settings out. XDG_STATE_HOME is left unset, so the state folder falls back to .local/state
    // under this home, where the pending folder is looked for below.
    std::vector<std::string> environment = {"HOME=" + home.string(),
                                            "XDG_CONFIG_HOME=" + (home / ".config").string(),
                                            "XDG_DATA_HOME=" + (home / ".local/share").string(),
                                            "XDG_RUNTIME_DIR=" + runtime.path().string(),
                                            "QT_QPA_PLATFORM=offscreen",
                                            "PATH=/usr/bin:/bin"};
    std::vector<char*> env_pointers;
    for (std::string& entry : environment) env_pointers.push_back(entry.data());
    env_pointers.push_back(nullptr);
    const std::string program = (copy / "bin/Mirvo").string();
    const fs::path output = root.path() / "host-output.txt";
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Descriptor 1 is opened first and then copied to 2; the other way round, stderr would go to
    // the test's own stdout.
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t host = -1;
    ASSERT_EQ(posix_spawn(&host, program.c_str(), &files, nullptr, argv, env_pointers.data()), 0);
    posix_spawn_file_actions_destroy(&files);

    const bool up = wait_until(
        [&] { return read_file(output).find("ferlo_main: login window open") != std::string::npos; }, 60s);
    // A host that never came up gets SIGKILL, which it cannot catch, so waitpid is sure to return.
    // The assertion on `up` comes after the wait, so that a failed start leaves no process behind.
    kill(host, up ? SIGSEGV : SIGKILL);
    int status = 0;
    waitpid(host, &status, 0);
    ASSERT_TRUE(up) << read_file(output);
    // The host must still die of the signal after its handler has run; a handler that ended it
    // with a normal exit would fail here.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);

    // The dash after the process id matters: for host 4321 the prefix "crash-4321-" does not match
    // an archive of process 43210.
    const std::string prefix = "crash-" + std::to_string(host) + "-";
    EXPECT_TRUE(wait_until([&] { return !archives_in(server.root_folder()).empty(); }, 60s))
        << read_file(output) << server.output();
    const std::vector<fs::path> sent = archives_in(server.root_folder());
    // Has to stop the test when nothing arrived, as the timeout above only records a failure and
    // sent[0] is used next.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].filename().string().starts_with(prefix)) << sent[0];
    const fs::path listing = root.path() / "listing.txt";
    ASSERT_TRUE(peers::run_tool({"/usr/bin/7zr", "l", sent[0].string()}, listing.string()));
    const std::string listed = read_file(listing);
    // The archive's stem names its contents: crash-4321-1700000000.7z must list
    // crash-4321-1700000000.dmp and, in a folder of that same name, maps and WinOSInfo.txt.
    const std::string base = sent[0].stem().string();
    for (const std::string& name : {base + ".dmp", base + "/maps", base + "/WinOSInfo.txt"})
        EXPECT_NE(listed.find(name), std::string::npos) << name << "\n" << listed;
    // Dump, report folder and archive are gone from the pending folder (which outlasts the
    // session, under the state folder) once sent.
    const fs::path pending = home / ".local/state/mirvo/MirvoCrashRpt";
    // Polled, because the archive can be seen on the server before the sender has finished and
    // cleaned up.
    for (const std::string& name : {base + ".dmp", base, base + ".7z"})
        EXPECT_TRUE(wait_until([&] { return !fs::exists(pending / name); }, 10s)) << name;
    // Also gives the checks above their meaning: with a wrong path the three names would be
    // missing as well.
    EXPECT_TRUE(fs::is_directory(pending));
}

}  // namespace
