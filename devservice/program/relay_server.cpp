#include "relay_server.h"

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "child_process.h"
#include "voip_registrar.h"

namespace devservice {
namespace {

constexpr int bind_attempts = 250;
constexpr auto bind_pause = std::chrono::milliseconds(20);
constexpr auto stop_grace = std::chrono::milliseconds(3000);

// Whether a program holds UDP `port` on 127.0.0.1 (our own bind fails).
bool udp_port_taken(std::uint16_t port) {
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    if (probe == -1) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool taken = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0;
    close(probe);
    return taken;
}

// Starts `arguments` and waits until it holds `port`; the pid, or -1 (the process stopped) when it
// ends or does not bind in time.
pid_t start_bound(const std::vector<std::string>& arguments, const std::string& output, std::uint16_t port) {
    pid_t pid = spawn(arguments, -1, output);
    for (int i = 0; i < bind_attempts && pid > 0; ++i) {
        if (udp_port_taken(port)) return pid;
        std::this_thread::sleep_for(bind_pause);
    }
    stop_group(pid, stop_grace);
    return -1;
}

}  // namespace

bool RelayServer::start(std::uint16_t port, const std::string& folder,
                        const std::vector<std::pair<std::string, std::string>>& accounts, std::string& error,
                        const std::string& relay_ip) {
    stop();
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    folder_ = folder;
    port_ = port != 0 ? port : free_udp_port();
    const std::string config = folder_ + "/turnserver.conf";
    {
        // Only its owner reads the accounts' passwords.
        std::ofstream out(config, std::ios::trunc);
        chmod(config.c_str(), 0600);
        out << "listening-ip=127.0.0.1\nrelay-ip=" << relay_ip << "\nlistening-port=" << port_
            << "\nallow-loopback-peers\nlt-cred-mech\nrealm=" << realm
            << "\nno-tls\nno-dtls\nno-cli\nno-rfc5780\nno-stun-backward-compatibility\nverbose\nsimple-log\n"
            << "log-file=" << folder_ << "/turnserver.log\npidfile=" << folder_ << "/turnserver.pid\n";
        for (const auto& [user, password] : accounts) out << "user=" << user << ":" << password << "\n";
        if (!out) {
            error = "cannot write " + config;
            return false;
        }
    }
    std::remove((folder_ + "/turnserver.log").c_str());
    pid_ = start_bound({tool("turnserver"), "-c", config}, folder_ + "/turnserver.out", port_);
    if (pid_ > 0) return true;
    error = "turnserver did not bind 127.0.0.1:" + std::to_string(port_) + "; see " + folder_ + "/turnserver.out";
    return false;
}

void RelayServer::stop() {
    if (pid_ <= 0) return;
    stop_group(pid_, stop_grace);
    pid_ = -1;
}

std::string RelayServer::log() const {
    return read_file(folder_ + "/turnserver.log");
}

bool RelayEchoPeer::start(const std::string& folder, std::string& error) {
    stop();
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    port_ = free_udp_port();
    pid_ = start_bound({tool("turnutils_peer"), "-L", "127.0.0.1", "-p", std::to_string(port_)},
                       folder + "/turnutils_peer.out", port_);
    if (pid_ > 0) return true;
    error = "turnutils_peer did not bind 127.0.0.1:" + std::to_string(port_);
    return false;
}

void RelayEchoPeer::stop() {
    if (pid_ <= 0) return;
    stop_group(pid_, stop_grace);
    pid_ = -1;
}

}  // namespace devservice
