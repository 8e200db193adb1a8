#include "peers/nginx_peer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "hang_guard.h"
#include "peers/run_tool.h"

namespace fs = std::filesystem;

namespace peers {
namespace {

constexpr auto start_limit = std::chrono::seconds(10);
constexpr auto start_poll = std::chrono::milliseconds(10);

sockaddr_in loopback_address(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A port nobody listens on right now; nginx takes it a moment later.
uint16_t free_port() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    if (probe < 0) return 0;
    sockaddr_in address = loopback_address(0);
    socklen_t length = sizeof address;
    uint16_t port = 0;
    if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(probe);
    return port;
}

bool accepts(uint16_t port) {
    const int client = socket(AF_INET, SOCK_STREAM, 0);
    if (client < 0) return false;
    const sockaddr_in address = loopback_address(port);
    const bool connected = connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(client);
    return connected;
}

// The body of a plain GET of `path` on the loopback `port`; empty on failure.
std::string http_get(uint16_t port, const std::string& path) {
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client < 0) return {};
    const timeval limit{10, 0};  // a bound on a stuck nginx, never reached by one that answers
    setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    const sockaddr_in address = loopback_address(port);
    std::string reply;
    if (connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
        const std::string request = "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";
        if (send(client, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
            char buffer[4096];
            ssize_t got = 0;
            while ((got = recv(client, buffer, sizeof buffer, 0)) > 0) reply.append(buffer, static_cast<size_t>(got));
        }
    }
    close(client);
    const size_t body = reply.find("\r\n\r\n");
    return body == std::string::npos ? std::string() : reply.substr(body + 4);
}

std::string make_folder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/qel-nginx-XXXXXX";
    return mkdtemp(pattern.data()) ? pattern : std::string();
}

bool write_text(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

}  // namespace

nginx_peer::nginx_peer() : folder_(make_folder()) {
    start();
}

nginx_peer::nginx_peer(with_rtmp) : folder_(make_folder()), rtmp_port_(free_port()) {
    start();
}

std::string nginx_peer::rtmp_url(const std::string& stream) const {
    return "rtmp://127.0.0.1:" + std::to_string(rtmp_port_) + "/hls/" + stream;
}

void nginx_peer::start() {
    if (folder_.empty()) {
        error_ = "no temporary folder";
        return;
    }
    std::error_code ignored;
    for (const char* sub : {"www/files", "tmp", "scratch"})
        fs::create_directories(folder_ + "/" + sub, ignored);
    if (!make_certificates()) return;
    // A port taken between the probe and nginx's bind makes nginx exit; new ports are tried then.
    for (int attempt = 0; attempt < 3 && !running(); ++attempt) {
        http_port_ = free_port();
        https_port_ = free_port();
        if (rtmp_port_) rtmp_port_ = free_port();
        if (write_configuration()) start_nginx();
    }
}

nginx_peer::~nginx_peer() {
    stop_nginx();
    std::error_code ignored;
    if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

std::string nginx_peer::http_url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(http_port_) + path;
}

std::string nginx_peer::https_url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(https_port_) + path;
}

bool nginx_peer::put_file(const std::string& name, const std::string& bytes) const {
    return write_text(folder_ + "/www/files/" + name, bytes);
}

bool nginx_peer::make_certificates() {
    const std::string dir = folder_ + "/";
    const std::string log = dir + "openssl.log";
    const std::vector<std::string> ec_key = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                             "-nodes"};
    std::vector<std::string> ca = {"openssl", "req", "-x509"};
    ca.insert(ca.end(), ec_key.begin(), ec_key.end());
    ca.insert(ca.end(), {"-keyout", dir + "ca.key", "-out", dir + "ca.pem", "-days", "2", "-subj",
                         "/CN=Mirvo test CA", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                         "keyUsage=critical,keyCertSign,cRLSign"});
    std::vector<std::string> request = {"openssl", "req"};
    request.insert(request.end(), ec_key.begin(), ec_key.end());
    request.insert(request.end(),
                   {"-keyout", dir + "server.key", "-out", dir + "server.csr", "-subj", "/CN=127.0.0.1"});
    const std::vector<std::string> sign = {"openssl",
                                           "x509",
                                           "-req",
                                           "-in",
                                           dir + "server.csr",
                                           "-CA",
                                           dir + "ca.pem",
                                           "-CAkey",
                                           dir + "ca.key",
                                           "-CAcreateserial",
                                           "-out",
                                           dir + "server.pem",
                                           "-days",
                                           "2",
                                           "-extfile",
                                           dir + "server.ext"};
    const bool made = write_text(dir + "server.ext",
                                 "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                                 "keyUsage=critical,digitalSignature\nextendedKeyUsage=serverAuth\n") &&
                      run_tool(ca, log) && run_tool(request, log) && run_tool(sign, log);
    if (!made) error_ = "openssl failed, see " + log;
    return made;
}

bool nginx_peer::write_configuration() const {
    const std::string dir = folder_ + "/";
    const std::string http = std::to_string(http_port_);
    const std::string https = std::to_string(https_port_);
    // The RTMP module's live application, when asked for.
    const std::string rtmp_module =
        rtmp_port_ ? "load_module /usr/lib/nginx/modules/ngx_rtmp_module.so;\n" : std::string();
    const std::string rtmp_server =
        rtmp_port_ ? "rtmp {\n  server {\n    listen 127.0.0.1:" + std::to_string(rtmp_port_) +
                         ";\n    application hls { live on; }\n  }\n}\n"
                   : std::string();
    const std::string rtmp_stat = rtmp_port_ ? "    location /stat { rtmp_stat all; }\n" : std::string();
    return write_text(dir + "nginx.conf",
                      rtmp_module +
                          "daemon off;\n"
                          "master_process off;\n"
                          "worker_processes 1;\n"
                          "pid " +
                          dir +
                          "nginx.pid;\n"
                          "error_log " +
                          dir +
                          "error.log;\n"
                          "events { worker_connections 64; }\n"
                          "http {\n"
                          "  access_log " +
                          dir +
                          "access.log;\n"
                          "  client_body_temp_path " +
                          dir +
                          "tmp/body;\n"
                          "  proxy_temp_path " +
                          dir +
                          "tmp/proxy;\n"
                          "  fastcgi_temp_path " +
                          dir +
                          "tmp/fastcgi;\n"
                          "  uwsgi_temp_path " +
                          dir +
                          "tmp/uwsgi;\n"
                          "  scgi_temp_path " +
                          dir +
                          "tmp/scgi;\n"
                          "  default_type application/octet-stream;\n"
                          "  server {\n"
                          "    listen 127.0.0.1:" +
                          http +
                          ";\n"
                          "    listen 127.0.0.1:" +
                          https +
                          " ssl;\n"
                          "    ssl_certificate " +
                          dir +
                          "server.pem;\n"
                          "    ssl_certificate_key " +
                          dir +
                          "server.key;\n"
                          "    root " +
                          dir +
                          "www;\n"
                          "    location /slow/ { alias " +
                          dir +
                          "www/files/; limit_rate 64k; }\n"
                          "    location /redirect/ { rewrite ^/redirect/(.*)$ /files/$1 redirect; }\n" +
                          rtmp_stat +
                          "  }\n"
                          "}\n" +
                          rtmp_server);
}

bool nginx_peer::start_nginx() {
    const std::string dir = folder_ + "/";
    pid_ = start_tool({"nginx", "-p", dir, "-c", dir + "nginx.conf", "-e", dir + "error.log"},
                      dir + "nginx.out");
    if (pid_ <= 0) {
        error_ = "nginx could not be started";
        pid_ = -1;
        return false;
    }
    const auto limit = std::chrono::steady_clock::now() + hang_guard::limit(start_limit);
    while (std::chrono::steady_clock::now() < limit) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            error_ = "nginx exited, see " + dir + "error.log";
            pid_ = -1;
            return false;
        }
        if (accepts(http_port_) && accepts(https_port_) && (!rtmp_port_ || accepts(rtmp_port_))) return true;
        std::this_thread::sleep_for(start_poll);
    }
    error_ = "nginx did not listen in time";
    stop_nginx();
    return false;
}

bool nginx_peer::has_client(const std::string& stream, bool publishing) const {
    if (!rtmp_port_) return false;
    const std::string stat = http_get(http_port_, "/stat");
    // The streams follow the application's name in its <live> section.
    const size_t begin = stat.find("<name>" + stream + "</name>", stat.find("<live>"));
    if (begin == std::string::npos) return false;
    const size_t end = stat.find("</stream>", begin);
    for (size_t client = stat.find("<client>", begin); client < end; client = stat.find("<client>", client + 1)) {
        const size_t client_end = stat.find("</client>", client);
        if ((stat.substr(client, client_end - client).find("<publishing/>") != std::string::npos) == publishing)
            return true;
    }
    return false;
}

bool nginx_peer::has_player(const std::string& stream) const {
    return has_client(stream, false);
}

bool nginx_peer::has_publisher(const std::string& stream) const {
    return has_client(stream, true);
}

void nginx_peer::stop_nginx() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
}

}  // namespace peers
