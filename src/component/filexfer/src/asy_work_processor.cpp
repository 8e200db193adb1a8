#include "asy_work_processor.h"

#include <vector>

#include "transfer_threads.h"

namespace qel::file_trans {

asy_work_processor::~asy_work_processor() {
    stop_processing();
}

void asy_work_processor::start_processing() {
    {
        std::lock_guard guard(map_lock_);
        stopped_ = false;
    }
    start(1);
}

void asy_work_processor::stop_processing() {
    std::map<isession*, transfer_thread*> recorded;
    {
        std::lock_guard guard(map_lock_);
        stopped_ = true;
        recorded.swap(workers_);
    }
    // Running transfers end at their next check while the queue thread finishes its item.
    for (const auto& [session, worker] : recorded) worker->cancel_transfer();
    stop();
    // Nothing else takes items now: dispose of what is still queued, in order, then of the
    // recorded workers. A worker is either recorded or has its disposal queued, never both.
    while (std::unique_ptr<asy_work_msg> item = take()) {
        if (item->kind == asy_work_msg::kind_dispose) dispose(item->worker);
    }
    for (const auto& [session, worker] : recorded) dispose(worker);
}

void asy_work_processor::queue_dispose(isession* session, transfer_thread* worker) {
    post(asy_work_msg{asy_work_msg::kind_dispose, session, worker});
}

void asy_work_processor::post_work(isession* session, transfer_thread* worker) {
    {
        std::lock_guard guard(map_lock_);
        if (!stopped_) {
            auto [entry, added] = workers_.emplace(session, worker);
            if (!added) {
                queue_dispose(session, entry->second);
                entry->second = worker;
            }
            post(asy_work_msg{asy_work_msg::kind_start, session, worker});
            return;
        }
    }
    dispose(worker);
}

bool asy_work_processor::remove_work(isession* session) {
    std::lock_guard guard(map_lock_);
    const auto found = workers_.find(session);
    if (found == workers_.end()) return false;
    queue_dispose(session, found->second);
    workers_.erase(found);
    return true;
}

void asy_work_processor::remove_work(isession* session, transfer_thread* worker) {
    std::lock_guard guard(map_lock_);
    const auto found = workers_.find(session);
    if (found == workers_.end() || found->second != worker) return;
    queue_dispose(session, worker);
    workers_.erase(found);
}

void asy_work_processor::handle_item(asy_work_msg* item, qel::kx::utility::thread_start_info*) {
    if (item->kind == asy_work_msg::kind_start) {
        item->worker->start(1);
    } else {
        dispose(item->worker);
    }
}

void asy_work_processor::dispose(transfer_thread* worker) {
    isession* session = worker->session();
    worker->cancel_transfer();
    worker->stop();
    delete worker;
    session->release();
}

}  // namespace qel::file_trans
