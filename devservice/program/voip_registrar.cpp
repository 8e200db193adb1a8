#include "voip_registrar.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <netinet/in.h>
#include <random>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "child_process.h"
#include "local_port.h"

namespace devservice {
namespace {

constexpr auto stop_grace = std::chrono::seconds(5);

// The lower end of the kernel's ephemeral range (32768 when it cannot be read).
unsigned ephemeral_low() {
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    unsigned low = 32768;
    range >> low;
    return low;
}

}  // namespace

std::uint16_t free_udp_port() {
    // The kernel hands ports of its ephemeral range to every socket bound to port 0 or connecting
    // out, so a port picked there can be taken by another test's socket between this probe and the
    // peer's own bind. Below that range only explicit binds compete: pick there at random.
    constexpr unsigned lowest = 20000;  // above the fixed ports of `make run`'s service
    const unsigned low = ephemeral_low();
    if (low > lowest + 1000) {
        static std::mutex guard;
        static std::mt19937 pick{std::random_device{}()};
        std::uniform_int_distribution<unsigned> ports(lowest, low - 1);
        for (int attempt = 0; attempt < 64; ++attempt) {
            unsigned port = 0;
            {
                const std::lock_guard<std::mutex> hold(guard);
                port = ports(pick);
            }
            if (const std::uint16_t found = bindable_port(SOCK_DGRAM, static_cast<std::uint16_t>(port)))
                return found;
        }
    }
    return bindable_port(SOCK_DGRAM, 0);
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
    if (!port_free_for("kamailio", SOCK_DGRAM, port_, error)) return false;
    const std::vector<std::string> arguments = {tool("kamailio"),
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
    // Never told to change its user (-u), even when started by root: that change would clear the
    // signal that ends it with the service.
    pid_ = spawn(arguments, -1, folder_ + "/kamailio.log");
    if (wait_until_ready(pid_, [this] { return !kamcmd("core.version\n").empty(); })) return true;
    error = "kamailio did not answer; see " + folder_ + "/kamailio.log";
    stop();
    return false;
}

void VoipRegistrar::stop() {
    if (pid_ <= 0) return;
    stop_group(pid_, stop_grace);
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
