#include "ui_thread.h"

#include <QApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <sys/syscall.h>
#include <unistd.h>

#include "log_line.h"
#include "winport/hand_over.h"

namespace UiLib::detail {

namespace {

// Qt hands a posted event to the UI thread under a lock of its own that ThreadSanitizer cannot see
// (Qt is not built with it); winport's hand_over and take_over show it the hand-off, so it does not
// report the event's fields, written by the sender and read on the UI thread, as a race.
//
// The same lock guards the receiving thread's list of posted events, which the UI thread grows and
// empties too (Qt's own posts, delivery): ThreadSanitizer would see the list's copies on both threads
// as a race. The list is Qt's alone, so the sender's accesses inside postEvent are left out of the
// sanitizer's view (only Qt's code runs in that call; the event was handed over before).
#if defined(__SANITIZE_THREAD__)
extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();
void post_unwatched(QObject* receiver, QEvent* event) {
    __tsan_ignore_thread_begin();
    QCoreApplication::postEvent(receiver, event);
    __tsan_ignore_thread_end();
}
void ignore_begin() {
    __tsan_ignore_thread_begin();
}
void ignore_end() {
    __tsan_ignore_thread_end();
}
#else
void post_unwatched(QObject* receiver, QEvent* event) {
    QCoreApplication::postEvent(receiver, event);
}
void ignore_begin() {}
void ignore_end() {}
#endif

// begin_unwatched calls not yet ended; the UI thread's alone.
int g_unwatched = 0;

// Work handed to the UI thread runs watched, also inside an unwatched stretch.
class WatchedWork {
public:
    WatchedWork() : depth_(g_unwatched) {
        for (int i = 0; i < depth_; ++i) ignore_end();
    }
    ~WatchedWork() {
        for (int i = 0; i < depth_; ++i) ignore_begin();
    }
    WatchedWork(const WatchedWork&) = delete;
    WatchedWork& operator=(const WatchedWork&) = delete;

private:
    const int depth_;
};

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

// Queued work. Qt deletes undelivered events with their receiver, which releases a waiter with
// a failure.
class CallEvent : public QEvent {
public:
    static QEvent::Type kind() {
        static const int type = QEvent::registerEventType();
        return static_cast<QEvent::Type>(type);
    }
    CallEvent(std::function<void()> work, std::shared_ptr<Completion> completion)
        : QEvent(kind()), work_(std::move(work)), completion_(std::move(completion)) {}
    ~CallEvent() override { release(false); }
    void run() {
        {
            WatchedWork watched;
            work_();
        }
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

class Invoker : public QObject {
protected:
    bool event(QEvent* e) override {
        winport::take_over(e);  // already taken when the layer made the application; not otherwise
        if (e->type() == CallEvent::kind()) {
            static_cast<CallEvent*>(e)->run();
            return true;
        }
        return QObject::event(e);
    }
};

std::mutex g_mutex;
Invoker* g_invoker = nullptr;

// Application event filters (the idle-time watch) see a posted call before the invoker does: the
// hand-off is taken here, ahead of every filter.
class HandOffApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (receiver == g_invoker) winport::take_over(event);
        return QApplication::notify(receiver, event);
    }
};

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
    auto* event = new CallEvent(std::move(work), std::move(completion));
    winport::hand_over(event);
    post_unwatched(g_invoker, event);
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
        // Named after the program (not this library): Qt shows that name for a window without a
        // title of its own and gives it as the windows' class.
        static int argc = 1;
        static std::string name =
            program_invocation_short_name && *program_invocation_short_name ? program_invocation_short_name : "guicore";
        static char* argv[] = {name.data(), nullptr};
        g_owned_app = new HandOffApplication(argc, argv);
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

void begin_unwatched() {
    ++g_unwatched;
    ignore_begin();
}

void end_unwatched() {
    ignore_end();
    --g_unwatched;
}

}  // namespace UiLib::detail
