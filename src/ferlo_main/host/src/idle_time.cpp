#include "ferlo_host/idle_time.h"

#include <QCoreApplication>
#include <QEvent>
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
    static std::once_flag once;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) return;
    std::call_once(once, [application] {
        last_input = steady_now();
        // Owned by the application, so it goes with it.
        application->installEventFilter(new input_watch(application));
    });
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
