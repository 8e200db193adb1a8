#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Serves HTML pages on 127.0.0.1 (any free port), also reachable as localhost, and records the
// paths asked for. Paths without a page get 404. A held path keeps its requests unanswered, so a
// page that asks for it is still loading.
class page_server {
public:
    page_server();
    ~page_server();
    uint16_t port() const { return port_; }
    void serve(const std::string& path, const std::string& html);
    std::vector<std::string> requested() const;
    // Requests for `path` wait until release(path), or until the server ends.
    void hold(const std::string& path);
    void release(const std::string& path);
    // The requests for `path` waiting now.
    int waiting(const std::string& path) const;

private:
    struct impl;
    std::unique_ptr<impl> impl_;
    uint16_t port_ = 0;
};
