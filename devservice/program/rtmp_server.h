#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

// The RTMP server beside the local service: Debian's nginx with its RTMP module
// (libnginx-mod-rtmp) on 127.0.0.1, one live application "hls", as the tests run it. The screen
// share publishes to it and the RTMP player plays from it. Stopped by its pid.
namespace devservice {

class RtmpServer {
public:
    RtmpServer() = default;
    ~RtmpServer() { stop(); }
    RtmpServer(const RtmpServer&) = delete;
    RtmpServer& operator=(const RtmpServer&) = delete;

    // Starts nginx on 127.0.0.1:`port` (0: a free port) with its files in `folder`, made when
    // missing; false with the reason when it does not answer.
    bool start(std::uint16_t port, const std::string& folder, std::string& error);
    void stop();
    std::uint16_t port() const { return port_; }
    // The sessions that ended, one line each: "PUBLISH \"hls\" RECEIVED SENT" for a
    // publisher ("PLAY" for a player), written when the client has gone.
    std::string session_log() const;
    // "rtmp://127.0.0.1:PORT/hls"
    std::string application_url() const;

private:
    std::string folder_;
    std::uint16_t port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace devservice
