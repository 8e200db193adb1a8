#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace qel::picview {

// Threads of the viewer's own work (decoding, downloads), each running one job. Finished threads
// are joined when the next job starts, the rest when the pool goes: no thread outlives its owner.
// Joining on the UI thread serves its queue meanwhile, so a job may wait for the UI thread.
class worker_pool {
public:
    worker_pool() = default;
    ~worker_pool();
    worker_pool(const worker_pool&) = delete;
    worker_pool& operator=(const worker_pool&) = delete;

    void run(std::function<void()> job);
    // Waits for every job started so far.
    void join_all();

private:
    struct worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    void join_finished();

    std::mutex lock_;
    std::list<worker> workers_;
};

}  // namespace qel::picview
