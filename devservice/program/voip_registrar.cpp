#include "voip_registrar.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <pwd.h>
#include <spawn.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace devservice {
namespace {

constexpr int start_attempts = 250;
constexpr auto start_pause = std::chrono::milliseconds(20);
constexpr auto stop_grace = std::chrono::seconds(5);

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// kamailio and kamcmd live in /usr/sbin, which a user's PATH may lack.
std::string tool(const char* name) {
    const std::string sbin = std::string("/usr/sbin/") + name;
    return access(sbin.c_str(), X_OK) == 0 ? sbin : name;
}

// Starts `arguments` in a process group of its own with standard input from `input` (-1:
// /dev/null) and output to `output`. The program blocks SIGTERM for its own sigwait: the child
// gets an open mask and default handlers, or it could not be stopped.
pid_t spawn(const std::vector<std::string>& arguments, int input, const std::string& output) {
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (auto& argument : copies) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (input == -1)
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    else
        posix_spawn_file_actions_adddup2(&actions, input, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t stop_signals;
    sigemptyset(&stop_signals);
    sigaddset(&stop_signals, SIGTERM);
    sigaddset(&stop_signals, SIGINT);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &stop_signals);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

}  // namespace

std::uint16_t free_udp_port() {
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    std::uint16_t port = 0;
    if (probe != -1 && bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (probe != -1) close(probe);
    return port;
}

bool VoipRegistrar::start(std::uint16_t port, const std::string& folder, std::string& error) {
    stop();
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made) {
        error = "the registrar's folder " + folder + " cannot be made: " + made.message();
        return false;
    }
    folder_ = folder;
    port_ = port != 0 ? port : free_udp_port();
    std::vector<std::string> arguments = {tool("kamailio"),
                                          "-f",
                                          KAMAILIO_CONFIG,
                                          "-DD",
                                          "-E",
                                          "-Y",
                                          folder_,
                                          "-l",
                                          "udp:127.0.0.1:" + std::to_string(port_),
                                          "-A",
                                          "CTL_SOCKET=\"unix:" + folder_ + "/ctl\"",
                                          "-A",
                                          std::string("REALM=\"") + realm + "\"",
                                          "-m",
                                          "32",
                                          "-M",
                                          "8"};
    // Started by root, it drops to nobody, which then owns its runtime folder.
    if (geteuid() == 0) {
        if (const passwd* nobody = getpwnam("nobody");
            nobody && chown(folder_.c_str(), nobody->pw_uid, nobody->pw_gid) == 0)
            arguments.insert(arguments.end(), {"-u", "nobody", "-g", std::to_string(nobody->pw_gid)});
    }
    pid_ = spawn(arguments, -1, folder_ + "/kamailio.log");
    for (int i = 0; i < start_attempts && pid_ > 0; ++i) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_)
            pid_ = -1;
        else if (!kamcmd("core.version\n").empty())
            return true;
        std::this_thread::sleep_for(start_pause);
    }
    error = "kamailio did not answer; see " + folder_ + "/kamailio.log";
    stop();
    return false;
}

void VoipRegistrar::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // kamailio ends its children first; a group still there after the grace is killed whole.
    const auto deadline = std::chrono::steady_clock::now() + stop_grace;
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(start_pause);
    }
    kill(-pid_, SIGKILL);  // children the main process left behind
    pid_ = -1;
}

std::string VoipRegistrar::kamcmd(const std::string& commands) const {
    // A socket pair rather than a pipe: kamcmd ends at once when kamailio is not up yet, and a
    // write to a pipe nobody reads would raise SIGPIPE and end the whole program.
    int pipe_ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipe_ends) != 0) return {};
    const std::string output = folder_ + "/kamcmd.log";
    const pid_t pid = spawn({tool("kamcmd"), "-s", "unix:" + folder_ + "/ctl"}, pipe_ends[0], output);
    close(pipe_ends[0]);
    bool written = pid > 0;
    for (size_t at = 0; written && at < commands.size();) {
        const ssize_t n = send(pipe_ends[1], commands.data() + at, commands.size() - at, MSG_NOSIGNAL);
        written = n > 0;
        at += written ? size_t(n) : 0;
    }
    close(pipe_ends[1]);
    int status = 0;
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        !written)
        return {};
    std::string text = read_file(output);
    std::remove(output.c_str());
    // kamcmd answers a command it could not deliver with "error:".
    return text.find("error") == std::string::npos && text.find("kamcmd>") != std::string::npos
               ? text
               : std::string();
}

bool VoipRegistrar::set_password(const std::string& user, const std::string& password) const {
    // "s:" keeps numbers (user ids, tokens of digits) strings.
    return !kamcmd("htable.sets pw s:" + user + " s:" + password + "\n").empty();
}

std::string VoipRegistrar::locations() const {
    return kamcmd("ul.dump\n");
}

std::string VoipRegistrar::output() const {
    return read_file(folder_ + "/kamailio.log");
}

}  // namespace devservice
