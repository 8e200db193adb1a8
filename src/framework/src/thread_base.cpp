#include "framework/thread_svc.h"

namespace vq {

std::chrono::nanoseconds wait_duration(int32_t timeout_ms) {
    if (timeout_ms < 0) return winport::wait_forever;
    return std::chrono::milliseconds(timeout_ms);
}

thread_base::~thread_base() {
    if (thread_.joinable()) thread_.detach();
}

void thread_base::stop() {
    stop_ = true;
}

bool thread_base::is_stop() const {
    return stop_;
}

int thread_base::wait(int32_t timeout_ms) {
    if (!thread_.joinable()) return -2;
    if (!finished_.wait_for(wait_duration(timeout_ms))) {
        thread_.detach();
        return -1;
    }
    thread_.join();
    return 0;
}

bool thread_base::start() {
    stop_ = false;
    if (thread_.joinable()) thread_.detach();
    try {
        thread_ = std::thread([this] {
            svc();
            finished_.release();
        });
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

}  // namespace vq
