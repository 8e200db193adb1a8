#pragma once

#include <atomic>
#include <cstdint>

#include "filexfer/isession.h"
#include "framework/worker_threads.h"
#include "http_client.h"

namespace qel::file_trans {

class asy_work_processor;

// One asynchronous transfer on a thread of its own: runs the engine once, stores the result,
// sends the finished event and hands itself back to the work queue for disposal. The cancel flag
// exists with the object, before its thread starts, so a cancel is never lost or written into
// something the thread has not made yet.
class transfer_thread : public qel::kx::utility::WorkerThreadsEx {
public:
    transfer_thread(const engine_context& context, isession* session, asy_work_processor& processor);

    isession* session() const { return session_; }
    // Sets the cancel flag that the engine reads at its next check.
    void cancel_transfer() { cancel_flag_.store(1); }

    void run(qel::kx::utility::thread_start_info* info) override;

protected:
    // The engine call for the session's type; -1 for a type this worker does not run.
    virtual int run_transfer(http_client& engine, int32_t type) = 0;

private:
    isession* session_;
    asy_work_processor& processor_;
    std::atomic<int32_t> cancel_flag_{0};
    http_client engine_;
};

class upload_file_thread final : public transfer_thread {
public:
    using transfer_thread::transfer_thread;

protected:
    int run_transfer(http_client& engine, int32_t type) override;
};

class download_file_thread final : public transfer_thread {
public:
    using transfer_thread::transfer_thread;

protected:
    int run_transfer(http_client& engine, int32_t type) override;
};

// The engine call of a session type on `engine`; `known` is false for other types.
int run_by_type(http_client& engine, isession* session, int32_t type, bool& known);

}  // namespace qel::file_trans
