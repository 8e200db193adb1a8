#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace peers::loopback {

// One request as it arrived. A request line the parser refuses (a second "?" in the target) is
// recorded with its method and target only, and answered 400.
struct recorded_request {
    std::string method;
    std::string target;  // path and query exactly as sent
    std::string body;
    std::vector<std::pair<std::string, std::string>>
        headers;  // in name order (any letter case), names as sent

    // The value of the first header of that name (any letter case), empty when absent.
    std::string header(const std::string& name) const;
};

// The answer a path gets. The body goes out in pieces of `piece_size` bytes with `piece_pause`
// between them when both are set (a slow answer); a held answer sends its body and then keeps the
// connection open until release_held() or stop().
struct scripted_answer {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    size_t piece_size = 0;
    std::chrono::milliseconds piece_pause{0};
    bool held = false;
};

// The HTTP side of the loopback service: HTTP/1.1 on 127.0.0.1, a port of its own choosing (or the
// one given), scripted answers per path (without the query) and 404 for every other path.
class http_peer {
public:
    http_peer();
    ~http_peer();
    http_peer(const http_peer&) = delete;
    http_peer& operator=(const http_peer&) = delete;

    // Listens on 127.0.0.1:`port` (0: any free port); returns the port, 0 when it cannot listen.
    uint16_t start(uint16_t port = 0);
    // Releases held answers, closes the listener and waits for every connection's thread.
    void stop();

    uint16_t port() const { return port_; }
    // "http://127.0.0.1:<port>" + path.
    std::string url(const std::string& path) const;

    void script(const std::string& path, scripted_answer answer);
    // A 302 (or `status`) answer whose Location is `location`.
    void redirect(const std::string& path, const std::string& location, int status = 302);
    void release_held();
    // From now on the answers of the scripted `path` send their first `after` bytes (of a known
    // length) and then wait until release_path(path) or stop() before the rest: a download held
    // part-way, as a slow server would keep it.
    void hold_path(const std::string& path, size_t after);
    void release_path(const std::string& path);

    // Answers the requests whose path starts with `prefix` and that no scripted path names, on
    // the connection's thread (a service with state of its own, such as the file server).
    using responder = std::function<scripted_answer(const recorded_request&)>;
    void respond(const std::string& prefix, responder answer);

    // Whether requests() keeps every request with its body (the default, for tests); a long-running
    // service that receives files turns it off.
    void keep_records(bool keep);
    std::vector<recorded_request> requests() const;
    // Waits until `count` requests arrived or `limit` passed; true when they did.
    bool wait_for_requests(size_t count, std::chrono::milliseconds limit) const;

private:
    struct server;

    std::unique_ptr<server> server_;
    std::thread listener_;
    uint16_t port_ = 0;
};

}  // namespace peers::loopback
