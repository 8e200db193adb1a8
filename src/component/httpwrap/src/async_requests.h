#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace qel::curl {

// The threads of post_async requests, so that unloading the module can end their transfers and
// wait for them before its code goes away.
class async_requests {
public:
    static async_requests& instance();
    ~async_requests();

    // Runs `work` on a new thread; `stop` ends its transfer when the module goes and must stay valid
    // until `work` returns. False when no thread could be started (nothing runs then).
    bool start(std::atomic<bool>& stop, std::function<void()> work);
    // Sets the stop mark of every running request and joins every thread started so far.
    void end_all();

private:
    struct entry {
        std::thread thread;
        std::atomic<bool>* stop = nullptr;
        bool done = false;
    };

    void join_finished();

    std::mutex lock_;
    std::list<entry> entries_;
};

}  // namespace qel::curl
