#include "svcbridge/biz_notice_worker.h"

#include "interface/log_interface.h"

namespace qel::pub {

BizNoticeWorker::~BizNoticeWorker() {
    Stop();
}

void BizNoticeWorker::Post(std::function<void()> task) {
    {
        std::lock_guard hold(lock_);
        if (!stopped_) {
            queue_.push_back(std::move(task));
            if (!thread_.joinable()) thread_ = std::thread(&BizNoticeWorker::Run, this);
            wake_.notify_one();
            return;
        }
    }
    QEL_LOG_INFO(L"BizNoticeWorker::Post() stopped, notice dropped");
}

void BizNoticeWorker::Stop() {
    std::thread ending;
    std::size_t dropped = 0;
    {
        std::lock_guard hold(lock_);
        if (stopped_) return;
        stopped_ = true;
        dropped = queue_.size();
        queue_.clear();
        ending = std::move(thread_);
        wake_.notify_one();
    }
    if (ending.joinable()) ending.join();
    if (dropped) QEL_LOG_INFO(L"BizNoticeWorker::Stop() dropped %zu queued notices", dropped);
}

void BizNoticeWorker::Restart() {
    std::lock_guard hold(lock_);
    stopped_ = false;
}

void BizNoticeWorker::Run() {
    std::unique_lock hold(lock_);
    for (;;) {
        wake_.wait(hold, [this] { return stopped_ || !queue_.empty(); });
        if (stopped_) return;
        std::function<void()> task = std::move(queue_.front());
        queue_.pop_front();
        hold.unlock();
        task();
        hold.lock();
    }
}

BizNoticeWorker& bizNoticeWorker() {
    static BizNoticeWorker worker;
    return worker;
}

}  // namespace qel::pub
