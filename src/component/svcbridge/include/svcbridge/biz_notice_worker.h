#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace qel::pub {

// The one thread on which the module turns business messages into notices, in arrival order, so
// that neither an SDK thread nor the host's event thread waits for the notice centre. Stopped
// before the SDK shuts down: what is still queued then is dropped, and nothing runs after Stop
// until a new module object restarts it.
class BizNoticeWorker {
public:
    BizNoticeWorker() = default;
    ~BizNoticeWorker();
    BizNoticeWorker(const BizNoticeWorker&) = delete;
    BizNoticeWorker& operator=(const BizNoticeWorker&) = delete;

    // Queues `task` (starting the thread on first use); dropped with a line once stopped.
    void Post(std::function<void()> task);
    // Waits for the task running now, drops the queued ones with one line and ends the thread.
    // Later posts are dropped until Restart.
    void Stop();
    // Takes posts again after a Stop (a new module object); the thread starts on the next post.
    void Restart();

private:
    void Run();

    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopped_ = false;
    std::thread thread_;
};

// The module's one worker, alive as long as the library is loaded.
BizNoticeWorker& bizNoticeWorker();

}  // namespace qel::pub
