// A module whose code runs on threads other modules start, as the chat plug-in's download on a
// job of the viewer: it holds its client with its own keeper named, as the plug-ins do.
#include <condition_variable>
#include <mutex>

#include "framework/module_threads.h"
#include "interface/module_exports.h"
#include "keeper_probe.h"

namespace {

qel::kx::utility::module_threads& own_keeper() {
    static qel::kx::utility::module_threads keeper;
    return keeper;
}

}  // namespace

QEL_MODULE_EXPORT void probe_run_transfer(probe_transfer* transfer) {
    const qel::kx::utility::cancelled_at_end<probe_transfer> held(own_keeper(), transfer);
    held->run();
}

namespace {

// A client of the probe's own, whose transfer runs until the test lets it go (cancel or not).
class probe_held_transfer final : public probe_transfer {
public:
    void run() override {
        std::unique_lock hold(lock_);
        running_ = true;
        changed_.notify_all();
        changed_.wait(hold, [this] { return finished_; });
    }
    void cancel() override {}
    void release() override {}
    void finish() {
        std::lock_guard hold(lock_);
        finished_ = true;
        changed_.notify_all();
    }
    void wait_running() {
        std::unique_lock hold(lock_);
        changed_.wait(hold, [this] { return running_; });
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool running_ = false;
    bool finished_ = false;
};

// Never destroyed: unloading the probe under the waiting thread must not wait on its signal.
probe_held_transfer& held_transfer() {
    static auto* const transfer = new probe_held_transfer;
    return *transfer;
}

}  // namespace

QEL_MODULE_EXPORT probe_transfer* probe_client() {
    return &held_transfer();
}

QEL_MODULE_EXPORT void probe_wait_client_running() {
    held_transfer().wait_running();
}

QEL_MODULE_EXPORT void probe_finish_client() {
    held_transfer().finish();
}
