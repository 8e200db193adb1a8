#pragma once

#include <chrono>
#include <csignal>
#include <string>
#include <sys/wait.h>

#include "peers/nginx_peer.h"
#include "peers/run_tool.h"
#include "wait_until.h"

// nginx-rtmp with one stream of a plain colour that ffmpeg publishes for 30 seconds.
struct published_stream {
    explicit published_stream(const std::string& colour) : name(colour), url(nginx.rtmp_url(colour)) {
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
    // Whether nginx lists ffmpeg publishing the stream within `limit`: from then on a play gets its
    // pictures, so a test's limit for the first one counts from there, not from ffmpeg's start.
    bool published(std::chrono::milliseconds limit = std::chrono::seconds(30)) const {
        return running() && qelconf::test::wait_until([&] { return nginx.has_publisher(name); }, limit);
    }
    // How long a play of the published stream may take to its first picture on a loaded machine:
    // a limit, not a wait.
    static constexpr int picture_limit_ms = 30000;
    std::wstring wide_url() const { return std::wstring(url.begin(), url.end()); }

    peers::nginx_peer nginx{peers::nginx_peer::with_rtmp{}};
    std::string name;
    std::string url;
    pid_t ffmpeg = -1;
};
