#include "ferlo_core/sys_event_mgr.h"

#include "interface/log_interface.h"

sys_event_mgr::sys_event_mgr(subscriber_resolver resolve, std::size_t) : resolve_(std::move(resolve)) {}

sys_event_mgr::~sys_event_mgr() { stop(); }

int sys_event_mgr::dispatch_sys_event(int32_t event_type, int32_t ev, intptr_t wparam, intptr_t lparam,
                                      qel::kx::event_param*) {
    std::lock_guard guard(lock_);
    queue_.push_back({event_type, ev, wparam, lparam});
    wake_.notify_one();
    return 0;
}

void sys_event_mgr::subscribe(int32_t event_type, const int32_t* ids, int32_t count, void* subscriber) {
    std::lock_guard guard(lock_);
    for (int32_t i = 0; i < count; ++i) table_[event_type][ids[i]].push_back(subscriber);
}

bool sys_event_mgr::start() {
    QEL_TRACE_SCOPE(L"sys_event_mgr::start()");
    std::lock_guard guard(lock_);
    if (running_) return true;
    running_ = true;
    thread_ = std::thread([this] { svc(); });
    return true;
}

void sys_event_mgr::stop() {
    QEL_TRACE_SCOPE(L"sys_event_mgr::stop()");
    {
        std::lock_guard guard(lock_);
        running_ = false;
        wake_.notify_all();
    }
    if (thread_.joinable()) thread_.join();
}

void sys_event_mgr::svc() {
    std::unique_lock guard(lock_);
    while (running_) {
        if (queue_.empty()) {
            wake_.wait(guard);
            continue;
        }
        record next = queue_.front();
        queue_.pop_front();
        std::vector<void*> subscribers = table_[next.event_type][next.ev];
        guard.unlock();
        for (void* subscriber : subscribers) {
            if (qel::kx::idll* module = resolve_(subscriber)) {
                module->on_event(next.event_type, next.ev, next.wparam, next.lparam, nullptr);
            }
        }
        guard.lock();
    }
}

int host_dispatch_sys_event(sys_event_mgr& bus, int32_t event_type, int32_t ev, intptr_t wparam, intptr_t lparam,
                            qel::kx::event_param* param) {
    return bus.dispatch_sys_event(event_type, ev, wparam, lparam, param);
}
