// A library holding the SIP agent's worker threads, as libsipua.so does, for the tests to load
// and let go: its thread runs its body in this library's code until the test releases it.
#include <condition_variable>
#include <mutex>

#include "sipua/worker_thread.h"

#define PROBE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

struct gate {
    std::mutex lock;
    std::condition_variable changed;
    bool running = false;
    bool open = false;
    bool ended = false;
};

// Never destroyed: letting the library go under the waiting thread must not wait on its signal.
gate& held() {
    static auto* const made = new gate;
    return *made;
}

sipua::worker_thread& worker() {
    static auto* const made = new sipua::worker_thread;
    return *made;
}

}  // namespace

// Starts the worker on a body that waits for the release and stops it with no time to end:
// whether the stop said it ended.
PROBE_EXPORT bool probe_leave_worker() {
    gate& g = held();
    worker().start([&g] {
        std::unique_lock hold(g.lock);
        g.running = true;
        g.changed.notify_all();
        g.changed.wait(hold, [&g] { return g.open; });
        g.ended = true;
        g.changed.notify_all();
    });
    {
        std::unique_lock hold(g.lock);
        g.changed.wait(hold, [&g] { return g.running; });
    }
    return worker().stop(0);
}

// Lets the body end and waits until it has.
PROBE_EXPORT void probe_release_worker() {
    gate& g = held();
    std::unique_lock hold(g.lock);
    g.open = true;
    g.changed.notify_all();
    g.changed.wait(hold, [&g] { return g.ended; });
}
