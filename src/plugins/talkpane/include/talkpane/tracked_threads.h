#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace qel::talkpane {

// Short-lived worker threads that the module joins before its library goes away. Threads that
// ended are joined when the next one starts.
class tracked_threads {
public:
    ~tracked_threads() { join_all(); }

    void start(std::function<void()> work);
    // Waits for every thread started so far (serving the UI thread's queue when called on it).
    void join_all();

private:
    struct worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::mutex lock_;
    std::list<worker> workers_;
};

// The plug-in's send and download threads, joined at unregistration.
tracked_threads& worker_threads();

}  // namespace qel::talkpane
