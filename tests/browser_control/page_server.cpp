/*
 * Runs an HTTP server on its own thread and answers GET requests from a path-to-page map that can
 * change while it runs. Handlers run on the HTTP library's threads, so one mutex guards pages,
 * record, holds and counts. A held request sleeps on a condition variable, which gives up the
 * mutex, so the other calls still get through.
 */
#include "page_server.h"

#include <condition_variable>
#include <httplib.h>
#include <map>
#include <mutex>
#include <set>
#include <thread>

struct page_server::impl {
    httplib::Server http;
    std::thread listener;
    mutable std::mutex lock;
    std::map<std::string, std::string> pages;
    std::vector<std::string> requested;
    std::set<std::string> held;
    std::map<std::string, int> waiting;
    std::condition_variable released;
};

page_server::page_server() : impl_(new impl) {
    impl_->http.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        std::unique_lock guard(impl_->lock);
        // Recorded before the hold check, so a request still waiting already shows in requested().
        impl_->requested.push_back(request.path);
        if (impl_->held.count(request.path)) {
            ++impl_->waiting[request.path];
            // release() wakes the waiters of every path; the predicate sends those whose path is
            // still held back to sleep.
            impl_->released.wait(guard, [&] { return !impl_->held.count(request.path); });
            --impl_->waiting[request.path];
        }
        // Looked up after the wait, so a page served during the hold is the one sent.
        const auto found = impl_->pages.find(request.path);
        if (found == impl_->pages.end()) {
            response.status = 404;
            return;
        }
        response.set_content(found->second, "text/html; charset=utf-8");
    });
    // Binding before the thread starts makes the port known when the constructor returns; a failed
    // bind leaves port 0 and no thread.
    const int bound = impl_->http.bind_to_any_port("127.0.0.1");
    port_ = bound > 0 ? static_cast<uint16_t>(bound) : 0;
    if (port_) impl_->listener = std::thread([this] { impl_->http.listen_after_bind(); });
}

page_server::~page_server() {
    {
        // Holds go first: a handler still waiting would keep the listener from ending, and join()
        // would hang.
        std::lock_guard guard(impl_->lock);
        impl_->held.clear();
    }
    impl_->released.notify_all();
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

void page_server::hold(const std::string& path) {
    std::lock_guard guard(impl_->lock);
    impl_->held.insert(path);
}

void page_server::release(const std::string& path) {
    {
        std::lock_guard guard(impl_->lock);
        impl_->held.erase(path);
    }
    impl_->released.notify_all();
}

int page_server::waiting(const std::string& path) const {
    std::lock_guard guard(impl_->lock);
    const auto found = impl_->waiting.find(path);
    return found == impl_->waiting.end() ? 0 : found->second;
}
