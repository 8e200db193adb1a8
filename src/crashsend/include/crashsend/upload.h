#pragma once

#include <chrono>
#include <string>

namespace crashsend {

// How long an upload may wait: for the server to connect and greet, for each answer, and for one
// attempt as a whole (probe, transfer and rename).
struct UploadLimits {
    std::chrono::milliseconds connect{std::chrono::seconds(20)};
    std::chrono::seconds response{20};
    std::chrono::milliseconds attempt{std::chrono::minutes(5)};
};

// Sends one crash archive to the crash-log server by FTP. The file goes to "<name>.tmp" first and
// is renamed on the server only once complete, so the server never shows a half-sent archive
// under an archive's name; an interrupted transfer is resumed by appending from the size the
// server already holds.
class Upload {
public:
    // The process-wide object; the first call sets up libcurl's global state, which is released
    // at program exit.
    static Upload& instance();
    virtual ~Upload();
    Upload(const Upload&) = delete;
    Upload& operator=(const Upload&) = delete;

    // Uploads the file at `path` (five attempts at most). `resume` makes the first attempt append
    // to what the server holds (archives left over from earlier runs); otherwise it sends the
    // whole file. True when the server renamed the complete file to its own name.
    bool upload(const std::string& path, bool resume);

    // The pause after a failed size probe (3 s).
    void set_probe_pause(std::chrono::milliseconds pause) { probe_pause_ = pause; }
    void set_limits(const UploadLimits& limits) { limits_ = limits; }

private:
    Upload();

    std::chrono::milliseconds probe_pause_{3000};
    UploadLimits limits_;
};

}  // namespace crashsend
