#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "interface/event_param.h"
#include "interface/idll.h"

// Minimal event bus: events posted before start wait; one thread delivers them to subscribers.
class sys_event_mgr {
public:
    using subscriber_resolver = std::function<qel::kx::idll*(void* handle)>;
    static constexpr std::size_t default_queue_limit = 32768;

    explicit sys_event_mgr(subscriber_resolver resolve, std::size_t queue_limit = default_queue_limit);
    virtual ~sys_event_mgr();

    int dispatch_sys_event(int32_t event_type, int32_t ev, intptr_t wparam, intptr_t lparam,
                           qel::kx::event_param* param);
    void subscribe(int32_t event_type, const int32_t* ids, int32_t count, void* subscriber);
    virtual bool start();
    virtual void stop();

private:
    struct record {
        int32_t event_type;
        int32_t ev;
        intptr_t wparam;
        intptr_t lparam;
    };
    void svc();

    subscriber_resolver resolve_;
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<record> queue_;
    std::map<int32_t, std::map<int32_t, std::vector<void*>>> table_;
    bool running_ = false;
    std::thread thread_;
};

int host_dispatch_sys_event(sys_event_mgr& bus, int32_t event_type, int32_t ev, intptr_t wparam, intptr_t lparam,
                            qel::kx::event_param* param);
