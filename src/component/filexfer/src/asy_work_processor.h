#pragma once

#include <cstdint>
#include <map>
#include <mutex>

#include "filexfer/isession.h"
#include "framework/worker_threads.h"

namespace qel::file_trans {

class transfer_thread;

struct asy_work_msg {
    enum msg_kind : int32_t { kind_start = 0, kind_dispose = 1 };
    int32_t kind = kind_start;
    isession* session = nullptr;
    transfer_thread* worker = nullptr;
};

// The work queue of asynchronous transfers: one queue thread starts the workers and disposes of
// them (stops and joins the worker, deletes it, drops the component's session reference). The
// map session -> worker is changed under its own lock, and the messages of a change are queued
// under that lock too, so a worker's disposal can never be queued ahead of its start.
class asy_work_processor final : public qel::kx::utility::CMsgQueueExThreads<asy_work_msg> {
public:
    asy_work_processor() = default;
    ~asy_work_processor() override;

    // Clears the stopped mark and starts the queue thread.
    void start_processing();
    // Sets the stopped mark, disposes of every recorded and queued worker (cancelling and
    // joining each), then ends the queue thread.
    void stop_processing();

    // Records `worker` for `session` and queues its start; an earlier worker of the session is
    // disposed of. When stopped, the worker is disposed of at once without running.
    void post_work(isession* session, transfer_thread* worker);
    // Cancel: takes the session's worker out and queues its disposal; false when none.
    bool remove_work(isession* session);
    // A worker's own end: only its own entry is taken out (a restart may have recorded a newer
    // worker for the session, which stays).
    void remove_work(isession* session, transfer_thread* worker);

    void handle_item(asy_work_msg* item, qel::kx::utility::thread_start_info* info) override;

private:
    void queue_dispose(isession* session, transfer_thread* worker);
    static void dispose(transfer_thread* worker);

    std::mutex map_lock_;
    std::map<isession*, transfer_thread*> workers_;
    bool stopped_ = true;
};

}  // namespace qel::file_trans
