#include "picview/worker_pool.h"

#include <atomic>
#include <chrono>
#include <uilib/dispatcher.h>
#include <utility>

namespace qel::picview {

worker_pool::~worker_pool() {
    join_all();
}

void worker_pool::run(std::function<void()> job) {
    join_finished();
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard guard(lock_);
    workers_.push_back({std::thread([job = std::move(job), done] {
                            job();
                            done->store(true);
                        }),
                        done});
}

void worker_pool::join_finished() {
    std::list<worker> finished;
    {
        std::lock_guard guard(lock_);
        for (auto it = workers_.begin(); it != workers_.end();) {
            auto next = std::next(it);
            if (it->done->load()) finished.splice(finished.end(), workers_, it);
            it = next;
        }
    }
    for (auto& item : finished) item.thread.join();
}

void worker_pool::join_all() {
    std::list<worker> all;
    {
        std::lock_guard guard(lock_);
        all.swap(workers_);
    }
    // A job may be waiting for the UI thread (a SendEvent of its result): the UI thread serves
    // its queue until every job is done.
    if (UiLib::Dispatcher::IsMainThread()) {
        UiLib::Dispatcher::ServeUntil([&] {
            for (const auto& item : all)
                if (!item.done->load()) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                    return false;
                }
            return true;
        });
    }
    for (auto& item : all) item.thread.join();
}

}  // namespace qel::picview
