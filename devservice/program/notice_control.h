#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

// The running program's control socket: `mirvo-devservice notify` hands it a business notice
// (type, user, text) and the program delivers it through its long connection. A Unix socket in
// the data folder, so only who may write there may send notices.
namespace devservice {

struct NoticeRequest {
    std::int32_t type = 0;
    std::uint32_t user = 0;
    std::string text;
};

// Answers "pushed <links>" per request with what `deliver` returns.
class NoticeControl {
public:
    ~NoticeControl() { stop(); }
    bool start(const std::filesystem::path& socket, std::function<std::size_t(const NoticeRequest&)> deliver,
               std::string& error);
    void stop();

private:
    void serve();

    int listener_ = -1;
    std::filesystem::path path_;
    std::function<std::size_t(const NoticeRequest&)> deliver_;
    std::thread thread_;
};

// Sends one request to the program listening on `socket`; its answer, or an error text.
bool send_notice(const std::filesystem::path& socket, const NoticeRequest& request, std::string& answer);

}  // namespace devservice
