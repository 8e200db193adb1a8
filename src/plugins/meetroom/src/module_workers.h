#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace qel::meetroom {

// The threads the plug-in starts for work that ends by itself (a camera request, a snapshot
// download): their code is the module's, so they are joined before the module goes.
class module_workers {
public:
    module_workers() = default;
    module_workers(const module_workers&) = delete;
    module_workers& operator=(const module_workers&) = delete;
    ~module_workers() { join_all(); }

    // Runs `work` on a thread of its own; threads that ended by now are joined here.
    void start(std::function<void()> work);
    // Waits until every thread started before the call has ended.
    void join_all();

private:
    struct worker {
        std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
        std::thread thread;
    };

    std::mutex mutex_;
    std::list<worker> workers_;
};

// The plug-in's workers.
module_workers& meetroom_workers();

}  // namespace qel::meetroom
