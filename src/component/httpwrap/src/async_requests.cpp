#include "async_requests.h"

#include <system_error>

namespace qel::curl {

async_requests& async_requests::instance() {
    static async_requests requests;
    return requests;
}

async_requests::~async_requests() {
    end_all();
}

bool async_requests::start(std::atomic<bool>& stop, std::function<void()> work) {
    std::lock_guard guard(lock_);
    join_finished();
    entry& added = entries_.emplace_back();
    added.stop = &stop;
    try {
        // The thread reaches its entry only under the lock, which is held until the entry is complete.
        added.thread = std::thread([this, &added, work = std::move(work)] {
            work();
            std::lock_guard finished(lock_);
            added.stop = nullptr;
            added.done = true;
        });
    } catch (const std::system_error&) {
        entries_.pop_back();
        return false;
    }
    return true;
}

void async_requests::end_all() {
    std::list<entry> running;
    {
        std::lock_guard guard(lock_);
        for (entry& item : entries_) {
            if (item.stop) item.stop->store(true);
        }
        // Splicing keeps the nodes where they are, so the threads still find their entries.
        running.splice(running.end(), entries_);
    }
    for (entry& item : running) item.thread.join();
}

void async_requests::join_finished() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->done) {
            it->thread.join();
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace qel::curl
