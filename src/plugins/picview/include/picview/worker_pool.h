#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include "framework/module_threads.h"

namespace qel::picview {

// A few threads of the viewer's own work (decoding, downloads) sharing one queue: a strip of a
// hundred thumbnails queues a hundred jobs, not a hundred threads. Threads start as work comes, up
// to the pool's limit, and end at `join_all` (the module's unload, the control's end): no thread
// outlives its owner. Joining on the UI thread serves its queue meanwhile, so a job may wait for
// the UI thread.
class worker_pool {
public:
    static constexpr std::size_t default_threads = 3;

    explicit worker_pool(std::size_t threads = default_threads);
    ~worker_pool();
    worker_pool(const worker_pool&) = delete;
    worker_pool& operator=(const worker_pool&) = delete;

    // Queues `job`; the first free thread runs it.
    void run(std::function<void()> job);
    // Runs every job queued so far (and those they queue) to its end, then ends the threads. The
    // pool takes work again afterwards.
    void join_all();
    // The module's end: drops the jobs not begun, then waits within the threads' end limit for
    // the running ones (a thread past it is left running, and the module stays mapped). True
    // when all ended.
    bool end_all();
    // How many jobs have ended: a count a caller can wait on.
    uint64_t jobs_done() const;

private:
    void work();

    const std::size_t limit_;
    mutable std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    kx::utility::module_threads threads_;
    std::size_t live_ = 0;  // threads that have not left `work`
    std::size_t idle_ = 0;  // of those, the ones waiting for a job
    bool stopping_ = false;
    uint64_t done_ = 0;
};

}  // namespace qel::picview
