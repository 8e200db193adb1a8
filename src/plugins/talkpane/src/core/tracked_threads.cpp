#include "talkpane/tracked_threads.h"

#include <chrono>
#include <uilib/dispatcher.h>

namespace qel::talkpane {

void tracked_threads::start(std::function<void()> work) {
    std::list<worker> ended;
    {
        std::lock_guard guard(lock_);
        for (auto it = workers_.begin(); it != workers_.end();) {
            if (it->done->load()) {
                ended.splice(ended.end(), workers_, it++);
            } else {
                ++it;
            }
        }
        auto done = std::make_shared<std::atomic<bool>>(false);
        workers_.push_back({std::thread([work = std::move(work), done] {
                                work();
                                done->store(true);
                            }),
                            done});
    }
    for (auto& finished : ended) finished.thread.join();
}

void tracked_threads::join_all() {
    std::list<worker> running;
    {
        std::lock_guard guard(lock_);
        running.swap(workers_);
    }
    // A worker may be handing an event to the UI thread: when that is the caller, it serves them
    // while it waits.
    for (auto& item : running) {
        UiLib::Dispatcher::ServeUntil([&item] {
            if (!item.done->load()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return item.done->load();
        });
        if (item.thread.joinable()) item.thread.join();
    }
}

tracked_threads& worker_threads() {
    static tracked_threads threads;
    return threads;
}

}  // namespace qel::talkpane
