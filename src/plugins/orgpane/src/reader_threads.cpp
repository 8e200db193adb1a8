#include "orgpane/reader_threads.h"

#include <condition_variable>
#include <deque>
#include <mutex>

#include "framework/module_threads.h"

namespace qel::orgpane {

namespace {

// One reader thread serves the reads in turn: started by the first read after it was joined,
// kept while reads come, so a read does not wait for a thread to be made.
struct reader {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::function<void()>> pending;
    bool stopping = false;
    bool running = false;  // under the lock: the thread has not left `serve`
    kx::utility::module_threads threads;

    void serve() {
        std::unique_lock guard(lock);
        for (;;) {
            wake.wait(guard, [this] { return stopping || !pending.empty(); });
            if (pending.empty()) {
                running = false;
                return;
            }
            std::function<void()> work = std::move(pending.front());
            pending.pop_front();
            guard.unlock();
            work();
            guard.lock();
        }
    }
};

reader& the_reader() {
    static reader kept;
    return kept;
}

}  // namespace

void start_reader(std::function<void()> work) {
    reader& kept = the_reader();
    std::lock_guard guard(kept.lock);
    kept.pending.push_back(std::move(work));
    if (!kept.running) {
        kept.running = true;
        kept.threads.start([&kept] { kept.serve(); });
    }
    kept.wake.notify_one();
}

void join_readers() {
    reader& kept = the_reader();
    {
        std::lock_guard guard(kept.lock);
        kept.stopping = true;
    }
    kept.wake.notify_one();
    // The reads queued before run first.
    kept.threads.join_all();
    std::lock_guard guard(kept.lock);
    kept.stopping = false;
}

}  // namespace qel::orgpane
