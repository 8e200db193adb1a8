#include "rtmp_server.h"

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "child_process.h"
#include "local_port.h"

namespace devservice {
namespace {

constexpr int start_attempts = 250;
constexpr auto start_pause = std::chrono::milliseconds(20);
constexpr auto stop_grace = std::chrono::milliseconds(3000);

sockaddr_in loopback(std::uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

bool accepts(std::uint16_t port) {
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    if (client < 0) return false;
    const sockaddr_in address = loopback(port);
    const bool connected = connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(client);
    return connected;
}

std::string configuration(const std::string& dir, std::uint16_t port) {
    return "load_module /usr/lib/nginx/modules/ngx_rtmp_module.so;\n"
           "daemon off;\n"
           "master_process off;\n"
           "pid " +
           dir +
           "nginx.pid;\n"
           "error_log " +
           dir +
           "error.log;\n"
           "events {}\n"
           "rtmp {\n"
           "  server {\n"
           "    listen 127.0.0.1:" +
           std::to_string(port) +
           ";\n"
           "    application hls { live on; }\n"
           "  }\n"
           "}\n";
}

}  // namespace

bool RtmpServer::start(std::uint16_t port, const std::string& folder, std::string& error) {
    stop();
    std::error_code made;
    std::filesystem::create_directories(folder + "/tmp", made);
    if (made) {
        error = "the RTMP server's folder " + folder + " cannot be made: " + made.message();
        return false;
    }
    folder_ = folder;
    port_ = port != 0 ? port : bindable_port(SOCK_STREAM, 0);
    if (!port_free_for("nginx", SOCK_STREAM, port_, error)) return false;
    const std::string dir = folder_ + "/";
    if (!(std::ofstream(dir + "nginx.conf", std::ios::trunc) << configuration(dir, port_))) {
        error = "cannot write " + dir + "nginx.conf";
        return false;
    }
    pid_ = spawn({tool("nginx"), "-p", dir, "-c", dir + "nginx.conf", "-e", dir + "error.log"}, -1,
                 dir + "nginx.out");
    for (int i = 0; i < start_attempts && pid_ > 0; ++i) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_)
            pid_ = -1;
        else if (accepts(port_))
            return true;
        std::this_thread::sleep_for(start_pause);
    }
    error = "nginx's RTMP server did not answer; see " + dir + "error.log";
    stop();
    return false;
}

void RtmpServer::stop() {
    if (pid_ <= 0) return;
    stop_group(pid_, stop_grace);
    pid_ = -1;
}

std::string RtmpServer::application_url() const {
    return "rtmp://127.0.0.1:" + std::to_string(port_) + "/hls";
}

}  // namespace devservice
