#include "peers/loopback/http_peer.h"

#include <algorithm>
#include <httplib.h>
#include <optional>
#include <strings.h>

namespace peers::loopback {

// Names match without regard to case and the first match wins. A missing header and an empty one
// both give an empty string.
std::string recorded_request::header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (strcasecmp(key.c_str(), name.c_str()) == 0) return value;
    }
    return {};
}

struct http_peer::server {
    httplib::Server http;
    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::map<std::string, scripted_answer> answers;
    std::vector<std::pair<std::string, responder>> responders;
    std::vector<recorded_request> requests;
    bool keep_records = true;
    // Stays true once set, so answers scripted as held that come after `release_held` finish
    // without waiting.
    bool held_released = false;
    // Paths held part-way (hold_path), with the bytes sent before the hold.
    std::map<std::string, size_t> path_holds;
    bool stopping = false;

    recorded_request record(const httplib::Request& request);
    // The scripted answer of the path, else the responder's, else 404.
    scripted_answer choose(const httplib::Request& request, const recorded_request& recorded);
    void answer(const httplib::Request& request, httplib::Response& response);
    void send_paced(const scripted_answer& answer, httplib::Response& response);
    void send_held(const scripted_answer& answer, httplib::Response& response);
    void send_held_at(const scripted_answer& answer, const std::string& path, size_t after,
                      httplib::Response& response);
    // Waits `pause` (or for ever when `pause` is zero) unless the answer is released first; true
    // when the connection should go on.
    bool wait_unless_released(std::chrono::milliseconds pause, bool until_released);
    // Waits until `path` is no longer held; true when the connection should go on.
    bool wait_for_path_release(const std::string& path);
    // The bytes an answer of `path` sends before its hold; nothing when it is not held.
    std::optional<size_t> path_hold(const std::string& path) const;
};

scripted_answer http_peer::server::choose(const httplib::Request& request, const recorded_request& recorded) {
    responder chosen_responder;
    {
        std::lock_guard guard(lock);
        const auto found = answers.find(request.path);
        // An exact path beats any prefix. The answer is copied out under the lock, so a later
        // `script` call cannot change it while it is being sent.
        if (found != answers.end()) return found->second;
        for (const auto& [prefix, each] : responders) {
            // The loop runs on after a match, so the responder added last wins, not the longest
            // prefix: with "/a/b" added before "/a", a request for "/a/b/c" goes to "/a".
            if (request.path.compare(0, prefix.size(), prefix) == 0) chosen_responder = each;
        }
    }
    // Called after the lock is let go, so a responder may itself call `script` or `hold_path`,
    // which take the same lock.
    if (chosen_responder) return chosen_responder(recorded);
    scripted_answer missing;
    missing.status = 404;
    missing.body = "not scripted";
    return missing;
}

void http_peer::server::answer(const httplib::Request& request, httplib::Response& response) {
    // The request is recorded before an answer is chosen, so `wait_for_requests` can see it while
    // its answer is still held back.
    const scripted_answer chosen = choose(request, record(request));
    response.status = chosen.status;
    // Pacing needs both a piece size and a pause: pieces of 1024 bytes with no pause still go out
    // as one whole body.
    const bool whole = !chosen.held && !(chosen.piece_size > 0 && chosen.piece_pause.count() > 0);
    // A whole body takes a scripted Content-Type as its type (a page); else it is plain bytes.
    std::string type = "application/octet-stream";
    for (const auto& [name, value] : chosen.headers) {
        if (whole && strcasecmp(name.c_str(), "Content-Type") == 0) {
            type = value;
        } else {
            response.set_header(name, value);
        }
    }
    // A path hold comes before the answer's own hold or pacing, but only for status 200; a
    // redirect or a 404 on a held path goes out at once. The hold is looked up here, once for each
    // answer.
    if (const std::optional<size_t> after = path_hold(request.path); after && chosen.status == 200) {
        send_held_at(chosen, request.path, *after, response);
    } else if (chosen.held) {
        send_held(chosen, response);
    } else if (!whole) {
        send_paced(chosen, response);
    } else {
        response.set_content(chosen.body, type);
    }
}

recorded_request http_peer::server::record(const httplib::Request& request) {
    recorded_request record{request.method, request.target, request.body, {}};
    for (const auto& header : request.headers) record.headers.push_back(header);
    {
        std::lock_guard guard(lock);
        // With records off, the request still reaches the responder but is not counted by
        // `wait_for_requests`.
        if (keep_records) requests.push_back(record);
    }
    changed.notify_all();
    return record;
}

bool http_peer::server::wait_unless_released(std::chrono::milliseconds pause, bool until_released) {
    std::unique_lock guard(lock);
    // `until_released` picks the kind of wait, and `pause` is then ignored. A paced wait ends
    // early only for a stop; wakes caused by new requests or other releases fail this test and the
    // wait goes on.
    const auto released = [&] { return stopping || (until_released && held_released); };
    if (until_released) {
        changed.wait(guard, released);
    } else {
        changed.wait_for(guard, pause, released);
    }
    return !stopping;
}

void http_peer::server::send_paced(const scripted_answer& answer, httplib::Response& response) {
    // The library calls the provider after this function has returned, so the body is shared with
    // the lambda and the answer copied into it.
    auto body = std::make_shared<std::string>(answer.body);
    response.set_content_provider(body->size(), "application/octet-stream",
                                  [this, body, answer](size_t offset, size_t, httplib::DataSink& sink) {
                                      // The first piece goes without a pause. Ten bytes in pieces
                                      // of 4 leave as 4, 4 and 2, with a pause before the second
                                      // and the third. Returning false breaks off the answer.
                                      if (offset > 0 && !wait_unless_released(answer.piece_pause, false))
                                          return false;
                                      const size_t length =
                                          std::min(answer.piece_size, body->size() - offset);
                                      sink.write(body->data() + offset, length);
                                      return true;
                                  });
}

void http_peer::server::send_held(const scripted_answer& answer, httplib::Response& response) {
    auto body = std::make_shared<std::string>(answer.body);
    // Chunked sending announces no length, so the receiver has the whole body and yet cannot know
    // it is complete until `done` sends the closing chunk after the release.
    response.set_chunked_content_provider("application/octet-stream",
                                          [this, body](size_t offset, httplib::DataSink& sink) {
                                              if (offset < body->size()) {
                                                  sink.write(body->data() + offset, body->size() - offset);
                                                  return true;
                                              }
                                              if (!wait_unless_released({}, true)) return false;
                                              sink.done();
                                              return true;
                                          });
}

std::optional<size_t> http_peer::server::path_hold(const std::string& path) const {
    std::lock_guard guard(lock);
    const auto found = path_holds.find(path);
    if (found == path_holds.end()) return std::nullopt;
    return found->second;
}

bool http_peer::server::wait_for_path_release(const std::string& path) {
    std::unique_lock guard(lock);
    changed.wait(guard, [&] { return stopping || !path_holds.contains(path); });
    return !stopping;
}

void http_peer::server::send_held_at(const scripted_answer& answer, const std::string& path, size_t after,
                                     httplib::Response& response) {
    auto body = std::make_shared<std::string>(answer.body);
    // Capped so that the first write stays inside the body. With a hold after 100 of 250 bytes,
    // the first call sends 100 and the second waits, then sends 150. With 0, the wait comes before
    // any body byte.
    const size_t hold_at = std::min(after, body->size());
    // The length goes out first, so the receiver shows its share of the whole while held.
    response.set_content_provider(body->size(), "application/octet-stream",
                                  [this, body, hold_at, path](size_t offset, size_t, httplib::DataSink& sink) {
                                      if (offset < hold_at) {
                                          sink.write(body->data() + offset, hold_at - offset);
                                          return true;
                                      }
                                      // Only the presence of the path counts here: calling
                                      // `hold_path` again with another number keeps this answer
                                      // waiting but does not move its `hold_at`.
                                      if (!wait_for_path_release(path)) return false;
                                      sink.write(body->data() + offset, body->size() - offset);
                                      return true;
                                  });
}

http_peer::http_peer() : server_(std::make_unique<server>()) {
    const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
        server_->answer(request, response);
    };
    // Bodies are read by the handlers: the library's own reading refuses form bodies over 8 KiB
    // (413), and the upload protocol sends its 64 KiB chunks with the form content type.
    const auto reading_handler = [this](const httplib::Request& request, httplib::Response& response,
                                        const httplib::ContentReader& reader) {
        // The request is const and its body still unread, so the body is gathered in a copy, which
        // is then recorded and answered like any other.
        httplib::Request with_body = request;
        reader([&](const char* data, size_t length) {
            with_body.body.append(data, length);
            return true;
        });
        server_->answer(with_body, response);
    };
    server_->http.Get(".*", handler);
    server_->http.Post(".*", reading_handler);
    server_->http.Put(".*", reading_handler);
    server_->http.Delete(".*", handler);
    // The parser refuses some request lines (a second "?" in the target) before it reads the
    // headers; such a request reaches only the logger, with its 400 answer.
    server_->http.set_logger([this](const httplib::Request& request, const httplib::Response&) {
        // Requests that reached a handler were recorded by `answer`; the test on the headers keeps
        // them from being recorded twice.
        if (request.headers.empty()) server_->record(request);
    });
}

http_peer::~http_peer() {
    // The handlers use `server_`, so the listener has to be finished before that is destroyed.
    stop();
}

// Port 0 asks for any free port. The result is the port in use, or 0 on failure; a call while the
// listener thread exists changes nothing and returns the same port.
uint16_t http_peer::start(uint16_t port) {
    if (listener_.joinable()) return port_;
    if (port == 0) {
        const int bound = server_->http.bind_to_any_port("127.0.0.1");
        port_ = bound > 0 ? static_cast<uint16_t>(bound) : 0;
    } else {
        port_ = server_->http.bind_to_port("127.0.0.1", port) ? port : 0;
    }
    if (port_ == 0) return 0;
    // The port is bound before the thread starts, so a failed bind is known here and leaves no
    // thread to join.
    listener_ = std::thread([this] { server_->http.listen_after_bind(); });
    // A stop before the listener runs would be missed and leave it listening for ever.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!server_->http.is_running() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!server_->http.is_running()) {
        stop();
        port_ = 0;
    }
    return port_;
}

void http_peer::stop() {
    {
        std::lock_guard guard(server_->lock);
        // Set and announced before the server is stopped: a handler waiting in a held answer would
        // otherwise never return, and the join below would wait for it. Changing it under the lock
        // keeps a waiter from missing the change between its test and its sleep.
        server_->stopping = true;
    }
    server_->changed.notify_all();
    server_->http.stop();
    if (listener_.joinable()) listener_.join();
}

std::string http_peer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void http_peer::script(const std::string& path, scripted_answer answer) {
    std::lock_guard guard(server_->lock);
    server_->answers[path] = std::move(answer);
}

void http_peer::respond(const std::string& prefix, responder answer) {
    std::lock_guard guard(server_->lock);
    server_->responders.emplace_back(prefix, std::move(answer));
}

void http_peer::redirect(const std::string& path, const std::string& location, int status) {
    scripted_answer answer;
    answer.status = status;
    answer.headers.emplace_back("Location", location);
    script(path, std::move(answer));
}

void http_peer::release_held() {
    {
        std::lock_guard guard(server_->lock);
        server_->held_released = true;
    }
    server_->changed.notify_all();
}

// Affects answers that begin after this call; one already being sent has made its choice in
// `answer`.
void http_peer::hold_path(const std::string& path, size_t after) {
    std::lock_guard guard(server_->lock);
    server_->path_holds[path] = after;
}

void http_peer::release_path(const std::string& path) {
    {
        std::lock_guard guard(server_->lock);
        // Wakes every waiter, but those on other paths find their own hold still there and sleep
        // on.
        server_->path_holds.erase(path);
    }
    server_->changed.notify_all();
}

void http_peer::keep_records(bool keep) {
    std::lock_guard guard(server_->lock);
    server_->keep_records = keep;
}

std::vector<recorded_request> http_peer::requests() const {
    std::lock_guard guard(server_->lock);
    // Returns a copy, so the caller can read it without the lock while new requests arrive.
    return server_->requests;
}

bool http_peer::wait_for_requests(size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock guard(server_->lock);
    // Counts all requests recorded so far, not just those after the call: with 3 on record,
    // waiting for 3 returns true at once. False means that the limit passed first.
    return server_->changed.wait_for(guard, limit, [&] { return server_->requests.size() >= count; });
}

}  // namespace peers::loopback
