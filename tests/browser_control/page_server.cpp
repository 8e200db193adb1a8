#include "page_server.h"

#include <httplib.h>
#include <map>
#include <mutex>
#include <thread>

struct page_server::impl {
    httplib::Server http;
    std::thread listener;
    mutable std::mutex lock;
    std::map<std::string, std::string> pages;
    std::vector<std::string> requested;
};

page_server::page_server() : impl_(new impl) {
    impl_->http.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard guard(impl_->lock);
        impl_->requested.push_back(request.path);
        const auto found = impl_->pages.find(request.path);
        if (found == impl_->pages.end()) {
            response.status = 404;
            return;
        }
        response.set_content(found->second, "text/html; charset=utf-8");
    });
    const int bound = impl_->http.bind_to_any_port("127.0.0.1");
    port_ = bound > 0 ? static_cast<uint16_t>(bound) : 0;
    if (port_) impl_->listener = std::thread([this] { impl_->http.listen_after_bind(); });
}

page_server::~page_server() {
    impl_->http.stop();
    if (impl_->listener.joinable()) impl_->listener.join();
}

void page_server::serve(const std::string& path, const std::string& html) {
    std::lock_guard guard(impl_->lock);
    impl_->pages[path] = html;
}

std::vector<std::string> page_server::requested() const {
    std::lock_guard guard(impl_->lock);
    return impl_->requested;
}
