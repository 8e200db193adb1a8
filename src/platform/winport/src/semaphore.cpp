#include "winport/semaphore.h"

namespace winport {

Semaphore::Semaphore(std::int32_t initial, std::int32_t maximum) : count_(initial), maximum_(maximum) {}

bool Semaphore::release(std::int32_t count) {
    {
        std::lock_guard lock(mutex_);
        if (count <= 0 || count > maximum_ - count_) return false;
        count_ += count;
    }
    changed_.notify_all();
    return true;
}

bool Semaphore::wait_for(std::chrono::nanoseconds timeout) {
    if (timeout >= wait_forever) {
        wait();
        return true;
    }
    std::unique_lock lock(mutex_);
    if (!changed_.wait_for(lock, timeout, [this] { return count_ > 0; })) return false;
    --count_;
    return true;
}

void Semaphore::wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return count_ > 0; });
    --count_;
}

}  // namespace winport
