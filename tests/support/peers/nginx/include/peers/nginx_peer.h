#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace peers {

// One nginx of its own, started by the constructor and stopped by the destructor. It serves:
// - /files/NAME: the files put with put_file (any other name: nginx's 404 page);
// - /slow/NAME: the same files at 64 KiB per second (limit_rate);
// - /redirect/NAME: a 302 to /files/NAME.
// Plain HTTP on http_port(), TLS on https_port() with a certificate for IP 127.0.0.1 signed by a
// test CA made for this run (ca_file()). The system's nginx service is not involved.
// With `rtmp` it also loads Debian's RTMP module (libnginx-mod-rtmp) and serves live streams on
// rtmp_port(), application "hls" (rtmp_url(stream)), and the module's statistics on /stat.
class nginx_peer {
public:
    struct with_rtmp {};
    nginx_peer();
    explicit nginx_peer(with_rtmp);
    ~nginx_peer();
    nginx_peer(const nginx_peer&) = delete;
    nginx_peer& operator=(const nginx_peer&) = delete;

    // False when nginx or the certificates could not be made; the reason is in error().
    bool running() const { return pid_ > 0; }
    const std::string& error() const { return error_; }

    uint16_t http_port() const { return http_port_; }
    uint16_t https_port() const { return https_port_; }
    uint16_t rtmp_port() const { return rtmp_port_; }
    // "rtmp://127.0.0.1:PORT/hls/STREAM"
    std::string rtmp_url(const std::string& stream) const;
    std::string http_url(const std::string& path) const;
    std::string https_url(const std::string& path) const;
    std::string ca_file() const { return folder_ + "/ca.pem"; }
    // A folder of the run that tests may write into; removed with the peer.
    std::string scratch_folder() const { return folder_ + "/scratch"; }

    // True when the RTMP module lists a player of `stream` (a client that does not publish it),
    // read from its statistics page: a player asking before anything is published gets the
    // stream's first key frame.
    bool has_player(const std::string& stream) const;
    // True when the module lists the client publishing `stream`: from then on a player gets its
    // pictures.
    bool has_publisher(const std::string& stream) const;

    // Writes `bytes` as the served file `name`.
    bool put_file(const std::string& name, const std::string& bytes) const;

    // Ends nginx now, for tests of a server that goes away; the destructor does it otherwise.
    void stop_nginx();

private:
    void start();
    bool make_certificates();
    bool write_configuration() const;
    bool start_nginx();
    bool has_client(const std::string& stream, bool publishing) const;

    std::string folder_;
    std::string error_;
    uint16_t http_port_ = 0;
    uint16_t https_port_ = 0;
    uint16_t rtmp_port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace peers
