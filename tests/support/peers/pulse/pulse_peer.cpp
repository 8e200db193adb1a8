/*
 * Runs a PulseAudio server as a child process inside a fresh temporary folder that holds its
 * script, socket and log. The constructor writes the script, spawns the server, points
 * PULSE_SERVER at the socket and then probes it until a connection succeeds, the child ends or the
 * deadline passes. The destructor undoes this in turn: variable, process, folder.
 */
#include "peers/pulse_peer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
#include <vector>

#include "hang_guard.h"

extern char** environ;

namespace peers {

namespace {

namespace fs = std::filesystem;

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The file appears when the server binds it, a moment before it listens: a client connecting in
// between is refused.
bool listening(const fs::path& socket_path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socket_path.string();
    // The path needs room for its terminating zero, which the zeroed address supplies; a longer
    // path counts as not listening.
    if (path.size() >= sizeof address.sun_path) return false;
    path.copy(address.sun_path, path.size());
    const int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) return false;
    const bool accepted = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return accepted;
}

}  // namespace

pulse_peer::pulse_peer() {
    std::string pattern = (fs::temp_directory_path() / "qel-pulse-XXXXXX").string();
    // On failure folder_ stays empty, which the destructor and output() take as nothing to remove
    // or read.
    if (!mkdtemp(pattern.data())) return;
    folder_ = pattern;
    const fs::path socket = fs::path(folder_) / "native";
    // The unnamed stream closes at the end of this statement, so the script is complete on disk
    // before the server starts.
    std::ofstream(fs::path(folder_) / "server.pa")
        << "load-module module-null-sink sink_name=test_sink\n"
        << "load-module module-null-source source_name=test_source\n"
        << "load-module module-native-protocol-unix auth-anonymous=1 socket=" << socket.string() << "\n";

    // The server keeps its runtime files, cookie and state in the private folder.
    std::vector<std::string> environment = {"HOME=" + folder_, "XDG_RUNTIME_DIR=" + folder_,
                                            "XDG_CONFIG_HOME=" + folder_, "PULSE_RUNTIME_PATH=" + folder_,
                                            "PATH=/usr/bin:/bin"};
    std::vector<std::string> arguments = {
        "pulseaudio",          "-n", "--daemonize=no",      "--exit-idle-time=-1", "--use-pid-file=false",
        "--log-target=stderr", "-F", folder_ + "/server.pa"};
    // Both arrays point into the strings above, so those vectors must stay unchanged until the
    // spawn. The child sees just the listed variables, nothing of this process's own environment.
    std::vector<char*> argv, envp;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string log = folder_ + "/server.log";
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawnp(&pid_, "pulseaudio", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        pid_ = -1;
        return;
    }
    const std::string server = "unix:" + socket.string();
    setenv("PULSE_SERVER", server.c_str(), 1);
    // Ready once the socket takes connections; a server that ended or takes longer than ten seconds failed.
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(std::chrono::seconds(10));
    while (std::chrono::steady_clock::now() < deadline) {
        // The existence test saves a connection attempt while the server is still starting; the
        // connection decides.
        if (fs::exists(socket) && listening(socket)) {
            ready_ = true;
            return;
        }
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // The child has been reaped here, so its pid may be reused; -1 keeps the destructor
            // from signalling it. After a plain timeout pid_ stays set and the destructor stops
            // the server.
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

pulse_peer::~pulse_peer() {
    unsetenv("PULSE_SERVER");
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        // Waits for the server to end before its folder is removed, as it may still write there.
        waitpid(pid_, &status, 0);
    }
    if (!folder_.empty()) {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
}

std::string pulse_peer::output() const {
    return folder_.empty() ? std::string() : read_text(fs::path(folder_) / "server.log");
}

}  // namespace peers
