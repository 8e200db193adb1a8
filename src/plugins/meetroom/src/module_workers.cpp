/*
 * Runs each piece of work on its own thread and ends them together. A thread sets its flag under
 * the shared mutex as its last work, which lets later calls pick out the ended threads and join
 * them. HTTP clients register in the same object, so that ending can cancel their transfers and
 * shorten the wait.
 */
#include "module_workers.h"

#include <algorithm>

#include "httpwrap/http_client_interface.h"
#include "interface/imain.h"
#include "interface/module_ids.h"

namespace qel::meetroom {

std::list<module_workers::worker> module_workers::take_ended() {
    std::list<worker> ended;
    for (auto it = workers_.begin(); it != workers_.end();) {
        // Taken before the splice, which moves the node into the other list and would lead the
        // loop there.
        const auto next = std::next(it);
        if (*it->ended) ended.splice(ended.end(), workers_, it);
        it = next;
    }
    return ended;
}

void module_workers::start(std::function<void()> work) {
    std::list<worker> ended;
    {
        // Held until the thread object is stored: the new thread needs this mutex to set its flag,
        // so no one can find a worker ended before its thread can be joined.
        std::lock_guard hold(state_->mutex);
        ended = take_ended();
        worker& added = workers_.emplace_back();
        added.thread = std::thread([work = std::move(work), ended_flag = added.ended, state = state_] {
            work();
            {
                std::lock_guard done(state->mutex);
                *ended_flag = true;
            }
            state->changed.notify_all();
        });
    }
    // These threads have set their flags, so each join waits only for the thread's last steps.
    for (worker& done : ended) done.thread.join();
}

bool module_workers::end_all() {
    std::list<worker> ended;
    std::list<worker> running;
    bool all_ended = false;
    {
        std::unique_lock hold(state_->mutex);
        ending_ = true;
        for (curl::http_client_interface* client : clients_) client->cancel();
        // The wait gives up the mutex, which the workers need to set their flags and to unregister
        // their clients.
        all_ended = state_->changed.wait_for(hold, end_limit_, [this] {
            return std::all_of(workers_.begin(), workers_.end(), [](const worker& w) { return *w.ended; });
        });
        ended = take_ended();
        running.swap(workers_);
        ending_ = false;
    }
    for (worker& done : ended) done.thread.join();
    // Destroying a thread object that is still joinable would terminate the process.
    for (worker& left : running) left.thread.detach();
    return all_ended;
}

void module_workers::set_end_limit(std::chrono::milliseconds limit) {
    std::lock_guard hold(state_->mutex);
    end_limit_ = limit;
}

module_workers::http_client::http_client(module_workers& workers, kx::imain* host) : workers_(workers) {
    void* found = nullptr;
    if (!host ||
        !host->query_interface_ex(&found, kx::module_ids::httpwrap, kx::interface_names::http_client_interface) ||
        !found)
        return;
    client_ = static_cast<curl::http_client_interface*>(found);
    // Registering and reading the flag under one lock leaves no gap: the client is either in the
    // list when the cancelling starts or sees that the end is under way.
    std::lock_guard hold(workers_.state_->mutex);
    workers_.clients_.push_back(client_);
    if (workers_.ending_) client_->cancel();
}

module_workers::http_client::~http_client() {
    if (!client_) return;
    {
        std::lock_guard hold(workers_.state_->mutex);
        // Unregistered before the release, so that end_all cannot cancel a client already given
        // back.
        std::erase(workers_.clients_, client_);
    }
    client_->release();
}

module_workers& meetroom_workers() {
    static module_workers workers;
    return workers;
}

}  // namespace qel::meetroom
