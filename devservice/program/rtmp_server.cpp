/*
 * Runs nginx as a child process on a configuration written anew at each start. start ends an
 * earlier child, settles the port, writes the file, then spawns nginx and waits until it accepts
 * connections. The port and folder outlive stop, so the log path and the URL can still be asked
 * for afterwards.
 */
#include "rtmp_server.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sys/socket.h>

#include "child_process.h"
#include "local_port.h"

namespace devservice {
namespace {

std::string configuration(const std::string& dir, std::uint16_t port) {
    // With `daemon off` and `master_process off` the spawned process is itself the server, so the
    // pid kept by start is the one to stop. `dir` must end in a slash, as the file names are
    // joined straight to it.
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
           // One line per ended session (a publisher's last, once its stream is gone), what it
           // did and the bytes it brought: what a user or a test reads of the streams. The
           // stream's name is its key, which no log keeps.
           "  log_format sessions '$command \"$app\" $bytes_received $bytes_sent';\n"
           "  access_log " +
           dir +
           "access.log sessions;\n"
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
    // The chosen port is released again before nginx binds it, so the check below tests it once
    // more, just as it does a port the caller gave.
    port_ = port != 0 ? port : bindable_port(SOCK_STREAM, 0);
    if (!port_free_for("nginx", SOCK_STREAM, port_, error)) return false;
    const std::string dir = folder_ + "/";
    // The stream is a temporary that is closed at the end of this condition, so the configuration
    // is on file before nginx is spawned to read it.
    if (!(std::ofstream(dir + "nginx.conf", std::ios::trunc) << configuration(dir, port_))) {
        error = "cannot write " + dir + "nginx.conf";
        return false;
    }
    pid_ = spawn({tool("nginx"), "-p", dir, "-c", dir + "nginx.conf", "-e", dir + "error.log"}, -1,
                 dir + "nginx.out");
    // Being spawned is not enough: nginx may still reject its configuration or fail to bind, so
    // success means that a connection was accepted.
    if (wait_until_ready(pid_, [this] { return accepts_connections(port_); })) return true;
    error = "nginx's RTMP server did not answer; see " + dir + "error.log";
    stop();
    return false;
}

void RtmpServer::stop() {
    if (pid_ <= 0) return;
    stop_group(pid_, helper_stop_grace);
    pid_ = -1;
}

std::string RtmpServer::session_log() const {
    return folder_ + "/access.log";
}

std::string RtmpServer::application_url() const {
    return "rtmp://127.0.0.1:" + std::to_string(port_) + "/hls";
}

}  // namespace devservice
