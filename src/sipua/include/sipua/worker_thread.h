#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

#include "winport/event.h"

namespace sipua {

// A thread whose end can be awaited for a bounded time: it signals its completion event as its
// last act, and the owner joins it only after seeing that signal.
class worker_thread {
public:
    worker_thread() = default;
    ~worker_thread();
    worker_thread(const worker_thread&) = delete;
    worker_thread& operator=(const worker_thread&) = delete;

    // False when no thread could be started.
    bool start(std::function<void()> body);
    bool running() const { return thread_.joinable(); }
    // Waits up to `bound_ms` (engine clock) for the body to return and joins the thread; a thread
    // that does not end within the bound is left to end by itself, and the library holding this
    // code stays mapped for the rest of the process rather than vanish under it. True when it ended.
    bool stop(uint32_t bound_ms = 9999);

private:
    std::thread thread_;
    std::shared_ptr<winport::Event> done_;
};

}  // namespace sipua
