#pragma once

#include <csignal>
#include <string>
#include <sys/wait.h>

#include "peers/nginx_peer.h"
#include "peers/run_tool.h"

// nginx-rtmp with one stream of a plain colour that ffmpeg publishes for 30 seconds.
struct published_stream {
    explicit published_stream(const std::string& colour) : url(nginx.rtmp_url(colour)) {
        if (!nginx.running()) return;
        ffmpeg = peers::start_tool({"ffmpeg", "-v", "error", "-re", "-f", "lavfi", "-i",
                                    "color=c=" + colour + ":size=320x180:rate=25", "-c:v", "libx264", "-preset",
                                    "ultrafast", "-g", "10", "-pix_fmt", "yuv420p", "-t", "30", "-f", "flv", url},
                                   nginx.scratch_folder() + "/ffmpeg.log");
    }
    ~published_stream() {
        if (ffmpeg <= 0) return;
        kill(ffmpeg, SIGTERM);
        waitpid(ffmpeg, nullptr, 0);
    }
    bool running() const { return nginx.running() && ffmpeg > 0; }
    std::wstring wide_url() const { return std::wstring(url.begin(), url.end()); }

    peers::nginx_peer nginx{peers::nginx_peer::with_rtmp{}};
    std::string url;
    pid_t ffmpeg = -1;
};
