#include "ui_thread.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

#include "log_line.h"

namespace UiLib::detail {

namespace {

// Lets a waiting sender know that its work ran or was dropped.
class Completion {
public:
    void finish(bool ran) {
        std::lock_guard lock(mutex_);
        done_ = true;
        ran_ = ran;
        cv_.notify_all();
    }
    bool wait() {
        std::unique_lock lock(mutex_);
        cv_.wait(lock, [this] { return done_; });
        return ran_;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    bool ran_ = false;
};

// Queued work; dropped unrun, it releases a waiter with a failure.
class Call {
public:
    Call(std::function<void()> work, std::shared_ptr<Completion> completion)
        : work_(std::move(work)), completion_(std::move(completion)) {}
    ~Call() { release(false); }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    void run() {
        work_();
        release(true);
    }

private:
    // The work and what it captured are gone before a waiting sender, whose stack it may
    // reference, returns.
    void release(bool ran) {
        work_ = nullptr;
        if (completion_) {
            completion_->finish(ran);
            completion_.reset();
        }
    }

    std::function<void()> work_;
    std::shared_ptr<Completion> completion_;
};

// The UI thread's queue of work from any thread. It is ours, under a mutex ThreadSanitizer sees,
// and other threads only write to an eventfd to wake the UI thread: posting Qt events from
// another thread would have them write into Qt's own posted-event list, whose lock (a futex in
// the uninstrumented library) ThreadSanitizer cannot see.
class Invoker : public QObject {
public:
    Invoker()
        : wake_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), notifier_(wake_fd_, QSocketNotifier::Read) {
        QObject::connect(&notifier_, &QSocketNotifier::activated, this, [this] { drain(); });
    }
    ~Invoker() override {
        notifier_.setEnabled(false);
        std::deque<std::pair<uint64_t, std::unique_ptr<Call>>> dropped;
        {
            std::lock_guard lock(mutex_);
            dropped.swap(calls_);
        }
        dropped.clear();
        ::close(wake_fd_);
    }

    // Any thread.
    void push(std::unique_ptr<Call> call) {
        {
            std::lock_guard lock(mutex_);
            calls_.push_back({++pushed_, std::move(call)});
        }
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake_fd_, &one, sizeof one);
    }

private:
    // UI thread; one call at a time, so work that runs a nested loop lets later work run in it.
    // Only the calls queued before it began: those queued meanwhile wait for the loop's next
    // turn (their push woke the descriptor again), so a loop that a call ended (a modal window
    // closed) returns before they run.
    void drain() {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t got = ::read(wake_fd_, &count, sizeof count);
        uint64_t last = 0;
        {
            std::lock_guard lock(mutex_);
            last = pushed_;
        }
        for (;;) {
            std::unique_ptr<Call> call;
            {
                std::lock_guard lock(mutex_);
                if (calls_.empty() || calls_.front().first > last) break;
                call = std::move(calls_.front().second);
                calls_.pop_front();
            }
            call->run();
        }
    }

    int wake_fd_;
    QSocketNotifier notifier_;
    std::mutex mutex_;
    // Calls in the order they came, each with its number.
    std::deque<std::pair<uint64_t, std::unique_ptr<Call>>> calls_;
    uint64_t pushed_ = 0;
};

std::mutex g_mutex;
Invoker* g_invoker = nullptr;
QApplication* g_owned_app = nullptr;
std::thread::id g_ui_thread;

bool is_process_main_thread() {
    return syscall(SYS_gettid) == getpid();
}

bool post_event(std::function<void()> work, std::shared_ptr<Completion> completion) {
    std::lock_guard lock(g_mutex);
    if (!g_invoker) {
        return false;
    }
    g_invoker->push(std::make_unique<Call>(std::move(work), std::move(completion)));
    return true;
}

}  // namespace

bool ensure_ui_thread() {
    std::lock_guard lock(g_mutex);
    if (g_invoker) {
        return true;
    }
    // Without a hand-off queue, other threads must not even look at the application object:
    // `Term` may be deleting it on the UI thread right now.
    if (!is_process_main_thread()) {
        log_line(L"no UI thread: the application object is made by the process's main thread");
        return false;
    }
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "guicore";
        static char* argv[] = {name, nullptr};
        g_owned_app = new QApplication(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
    } else if (QThread::currentThread() != QCoreApplication::instance()->thread()) {
        return false;
    }
    g_ui_thread = std::this_thread::get_id();
    g_invoker = new Invoker;
    return true;
}

bool on_ui_thread() {
    std::lock_guard lock(g_mutex);
    return g_invoker && std::this_thread::get_id() == g_ui_thread;
}

std::thread::id ui_thread_id() {
    ensure_ui_thread();
    std::lock_guard lock(g_mutex);
    return g_ui_thread;
}

bool post_to_ui(std::function<void()> work, unsigned delay_ms) {
    if (delay_ms > kLongestWaitMs) {
        log_line(L"hand-off refused: a delay of " + std::to_wstring(delay_ms) +
                 L" ms is beyond the longest wait");
        return false;
    }
    if (!ensure_ui_thread()) {
        return false;
    }
    if (delay_ms == 0) {
        return post_event(std::move(work), nullptr);
    }
    return post_event([work = std::move(work),
                       delay_ms] { QTimer::singleShot(static_cast<int>(delay_ms), g_invoker, work); },
                      nullptr);
}

bool run_on_ui(std::function<void()> work) {
    if (!ensure_ui_thread()) {
        return false;
    }
    if (on_ui_thread()) {
        work();
        return true;
    }
    auto completion = std::make_shared<Completion>();
    if (!post_event(std::move(work), completion)) {
        return false;
    }
    return completion->wait();
}

void release_ui_thread() {
    Invoker* invoker = nullptr;
    QApplication* app = nullptr;
    {
        std::lock_guard lock(g_mutex);
        invoker = g_invoker;
        app = g_owned_app;
        g_invoker = nullptr;
        g_owned_app = nullptr;
        g_ui_thread = {};
    }
    delete invoker;
    delete app;
}

}  // namespace UiLib::detail
