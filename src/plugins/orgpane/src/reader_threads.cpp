#include "orgpane/reader_threads.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace qel::orgpane {

namespace {

struct reader {
    std::shared_ptr<std::atomic<bool>> done;
    std::thread thread;
};

struct readers {
    std::mutex lock;
    std::list<reader> running;
};

readers& all_readers() {
    static readers kept;
    return kept;
}

}  // namespace

void start_reader(std::function<void()> work) {
    readers& kept = all_readers();
    std::lock_guard guard(kept.lock);
    // Readers that have ended are joined as new ones start, so the list stays short.
    for (auto it = kept.running.begin(); it != kept.running.end();) {
        if (!it->done->load()) {
            ++it;
            continue;
        }
        it->thread.join();
        it = kept.running.erase(it);
    }
    auto done = std::make_shared<std::atomic<bool>>(false);
    kept.running.push_back({done, std::thread([work = std::move(work), done] {
                                work();
                                done->store(true);
                            })});
}

void join_readers() {
    std::list<reader> running;
    {
        readers& kept = all_readers();
        std::lock_guard guard(kept.lock);
        running.swap(kept.running);
    }
    for (reader& each : running) each.thread.join();
}

}  // namespace qel::orgpane
