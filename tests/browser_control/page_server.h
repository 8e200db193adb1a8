#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Serves HTML pages on 127.0.0.1 (any free port), also reachable as localhost, and records the
// paths asked for. Paths without a page get 404.
class page_server {
public:
    page_server();
    ~page_server();
    uint16_t port() const { return port_; }
    void serve(const std::string& path, const std::string& html);
    std::vector<std::string> requested() const;

private:
    struct impl;
    std::unique_ptr<impl> impl_;
    uint16_t port_ = 0;
};
