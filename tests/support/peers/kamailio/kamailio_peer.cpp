#include "peers/kamailio_peer.h"

#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <netinet/in.h>
#include <pwd.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "peers/run_tool.h"

namespace peers {
namespace {

uint16_t free_udp_port() {
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (probe != -1 && bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (probe != -1) close(probe);
    return port;
}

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

std::string run_kamcmd(const std::string& control, const std::vector<std::string>& command, const std::string& out) {
    std::vector<std::string> arguments = {tool("kamcmd"), "-s", control};
    arguments.insert(arguments.end(), command.begin(), command.end());
    std::remove(out.c_str());
    if (!run_tool(arguments, out)) return {};
    std::string text = read_file(out);
    return text.empty() ? std::string("\n") : text;
}

}  // namespace

std::string kamailio_peer::config_file() {
    return KAMAILIO_CONFIG;
}

kamailio_peer::kamailio_peer() {
    char folder[] = "/tmp/kamailio-peer-XXXXXX";
    if (!mkdtemp(folder)) return;
    folder_ = folder;
    control_ = "unix:" + folder_ + "/ctl";
    port_ = free_udp_port();
    std::vector<std::string> arguments = {tool("kamailio"), "-f", config_file(), "-DD", "-E", "-Y", folder_, "-l",
                                          "udp:127.0.0.1:" + std::to_string(port_), "-A",
                                          "CTL_SOCKET=\"" + control_ + "\"", "-A",
                                          std::string("REALM=\"") + realm + "\"", "-m", "32", "-M", "8"};
    // Started by root (CI), it drops to nobody, which then owns its runtime folder.
    if (geteuid() == 0) {
        if (const passwd* nobody = getpwnam("nobody")) {
            if (chown(folder_.c_str(), nobody->pw_uid, nobody->pw_gid) == 0) {
                arguments.insert(arguments.end(), {"-u", "nobody", "-g", std::to_string(nobody->pw_gid)});
            }
        }
    }
    pid_ = start_tool(arguments, folder_ + "/output.log");
    for (int i = 0; i < 250 && pid_ > 0 && !running_; ++i) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            break;
        }
        running_ = !kamcmd("core.version").empty();
        if (!running_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

kamailio_peer::~kamailio_peer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    if (!folder_.empty()) {
        for (const char* name : {"/output.log", "/kamcmd.log", "/ctl"}) std::remove((folder_ + name).c_str());
        rmdir(folder_.c_str());
    }
}

std::string kamailio_peer::kamcmd(const std::string& command) const {
    std::vector<std::string> words;
    std::istringstream in(command);
    for (std::string word; in >> word;) words.push_back(word);
    return run_kamcmd(control_, words, folder_ + "/kamcmd.log");
}

bool kamailio_peer::set_password(const std::string& user, const std::string& password) const {
    return set_password_at(control_, user, password);
}

bool kamailio_peer::set_password_at(const std::string& control, const std::string& user, const std::string& password) {
    char out[] = "/tmp/kamcmd-XXXXXX";
    const int handle = mkstemp(out);
    if (handle == -1) return false;
    close(handle);
    const bool done = !run_kamcmd(control, {"htable.sets", "pw", user, password}, out).empty();
    std::remove(out);
    return done;
}

std::string kamailio_peer::locations() const {
    return kamcmd("ul.dump");
}

std::string kamailio_peer::output() const {
    return read_file(folder_ + "/output.log");
}

}  // namespace peers
