#include "crashlog_server.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sys/socket.h>

#include "child_process.h"
#include "local_port.h"

namespace devservice {
namespace {

// A password of its own for each start: the account is offered only to signed-in clients.
std::string fresh_password() {
    static constexpr char digits[] = "0123456789abcdef";
    std::random_device source;
    std::string password;
    for (int i = 0; i < 20; ++i) password += digits[source() % 16];
    return password;
}

std::uint16_t port_written(const std::string& file) {
    std::ifstream in(file);
    unsigned port = 0;
    return in >> port && port > 0 && port < 65536 ? static_cast<std::uint16_t>(port) : 0;
}

}  // namespace

bool CrashLogServer::start(std::uint16_t port, const std::string& folder, std::string& error) {
    stop();
    std::error_code made;
    std::filesystem::create_directories(folder + "/root", made);
    if (made) {
        error = "the crash-log server's folder " + folder + " cannot be made: " + made.message();
        return false;
    }
    folder_ = folder;
    if (port != 0 && !port_free_for("the crash-log server", SOCK_STREAM, port, error)) return false;
    password_ = fresh_password();
    const std::string dir = folder_ + "/";
    const std::string password_file = dir + "password";
    const std::string port_file = dir + "port";
    std::filesystem::remove(port_file, made);
    {
        std::ofstream out(password_file, std::ios::trunc);
        std::filesystem::permissions(
            password_file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, made);
        if (!(out << password_ << "\n")) {
            error = "cannot write " + password_file;
            return false;
        }
    }
    pid_ = spawn({tool("python3"), DEVSERVICE_CRASHLOG_SCRIPT, "--root", dir + "root", "--user", user,
                  "--password-file", password_file, "--port", std::to_string(port), "--port-file", port_file},
                 -1, dir + "server.log");
    if (wait_until_ready(pid_, [&] {
            port_ = port_written(port_file);
            return port_ != 0 && accepts_connections(port_);
        }))
        return true;
    error = "the crash-log server (pyftpdlib) did not answer; see " + dir + "server.log";
    stop();
    return false;
}

void CrashLogServer::stop() {
    if (pid_ <= 0) return;
    stop_group(pid_, helper_stop_grace);
    pid_ = -1;
}

std::string CrashLogServer::upload_url() const {
    return std::string("ftp://") + user + ":" + password_ + "@127.0.0.1:" + std::to_string(port_);
}

}  // namespace devservice
