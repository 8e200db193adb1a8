#include "ferlo_host/idle_time.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>

#include "winport/clock.h"

namespace ferlo {

namespace {

// Steady time of the last input, as nanoseconds since the clock's epoch.
std::atomic<int64_t> last_input{0};

int64_t steady_now() {
    return winport::clock().steady_now().time_since_epoch().count();
}

class input_watch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseMove:
            case QEvent::Wheel:
                last_input = steady_now();
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

void watch_toolkit_input() {
    static std::mutex lock;
    // Owned by its application, so it goes with it: an application made after that one gets a
    // watch of its own.
    static QPointer<input_watch> watch;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    std::lock_guard guard(lock);
    if (watch && watch->parent() == application) return;
    last_input = steady_now();
    watch = new input_watch(application);
    application->installEventFilter(watch);
}

uint64_t user_idle_milliseconds() {
    if (const std::optional<uint64_t> idle = x_server_idle_milliseconds()) return *idle;
    const int64_t since = steady_now() - last_input.load();
    return since > 0 ? static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::nanoseconds(since))
                                                 .count())
                     : 0;
}

}  // namespace ferlo
