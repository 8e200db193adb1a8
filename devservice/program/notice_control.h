#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <utility>

// The running program's control socket: `mirvo-devservice notify` hands it a business notice
// (type, user, text) and the program delivers it through its long connection; `hold` and
// `release` keep back the replies to a long-connection command, or the offered update's download
// half-way, and let them go (a test that shows what a client does before an answer came). A Unix socket in the data folder, so only who
// may write there may send requests.
namespace devservice {

struct NoticeRequest {
    std::int32_t type = 0;
    std::uint32_t user = 0;
    std::string text;
};

struct ReplyHoldRequest {
    std::uint16_t command = 0;
    bool hold = true;     // false: release
    bool update = false;  // the offered update's download (held half-way) instead of a command's replies
};

// Whether a program listens on the control socket `socket` now.
bool answers(const std::filesystem::path& socket);

// Answers "pushed <links>" per notice with what `deliver` returns, "held <command>" or
// "released <command>" ("update" for the update's download) per hold once `hold` ran, "refused"
// when `hold` could not (no update is offered).
class NoticeControl {
public:
    ~NoticeControl() { stop(); }
    // False, with the reason, when another program answers on `socket` (a service running on the
    // same data folder) or it cannot listen; a socket nobody listens on is taken over.
    bool start(const std::filesystem::path& socket, std::function<std::size_t(const NoticeRequest&)> deliver,
               std::function<bool(const ReplyHoldRequest&)> hold, std::string& error);
    void stop();

private:
    void serve();
    std::string answer(const std::string& request);

    int listener_ = -1;
    std::filesystem::path path_;
    std::optional<std::pair<dev_t, ino_t>> bound_;  // the socket file made, removed by stop alone
    std::function<std::size_t(const NoticeRequest&)> deliver_;
    std::function<bool(const ReplyHoldRequest&)> hold_;
    std::thread thread_;
};

// Send one request to the program listening on `socket`; its answer, or an error text.
bool send_notice(const std::filesystem::path& socket, const NoticeRequest& request, std::string& answer);
bool send_reply_hold(const std::filesystem::path& socket, const ReplyHoldRequest& request,
                     std::string& answer);

}  // namespace devservice
