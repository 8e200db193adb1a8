#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "framework/module_threads.h"

namespace qel::picview {

// A few threads of the viewer's own work (decoding, downloads) sharing one queue: a strip of a
// hundred thumbnails queues a hundred jobs, not a hundred threads. Threads start as work comes, up
// to the pool's limit, and end at `join_all` (the module's unload, the control's end): no thread
// outlives its owner but one `end_all` left running. Joining on the UI thread serves its queue
// meanwhile, so a job may wait for the UI thread. What the threads share lives as long as the
// last of them, and its stop stays set while a thread the pool started lives: a thread left
// running ends after its job instead of waiting on a pool that is gone.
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
    // The wait of `end_all` (the threads' end limit).
    void set_end_limit(std::chrono::milliseconds limit);

private:
    struct shared_state {
        std::mutex lock;
        std::condition_variable wake;
        std::deque<std::function<void()>> queue;
        std::size_t live = 0;  // threads that have not left `work`
        std::size_t idle = 0;  // of those, the ones waiting for a job
        bool stopping = false;
        uint64_t done = 0;
    };
    static void work(shared_state& state);
    // With the state's lock held, after a join or an end: the stop is lifted only when no thread
    // of the pool lives any more.
    void lift_stop_when_none_live();

    const std::size_t limit_;
    const std::shared_ptr<shared_state> state_ = std::make_shared<shared_state>();
    kx::utility::module_threads threads_;
};

}  // namespace qel::picview
