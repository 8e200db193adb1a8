#include "module_workers.h"

namespace qel::meetroom {

void module_workers::start(std::function<void()> work) {
    std::list<worker> ended;
    {
        std::lock_guard hold(mutex_);
        for (auto it = workers_.begin(); it != workers_.end();) {
            const auto next = std::next(it);
            if (*it->ended) ended.splice(ended.end(), workers_, it);
            it = next;
        }
        worker& added = workers_.emplace_back();
        added.thread = std::thread([work = std::move(work), ended_flag = added.ended] {
            work();
            *ended_flag = true;
        });
    }
    for (worker& done : ended) done.thread.join();
}

void module_workers::join_all() {
    std::list<worker> running;
    {
        std::lock_guard hold(mutex_);
        running.swap(workers_);
    }
    for (worker& each : running) each.thread.join();
}

module_workers& meetroom_workers() {
    static module_workers workers;
    return workers;
}

}  // namespace qel::meetroom
