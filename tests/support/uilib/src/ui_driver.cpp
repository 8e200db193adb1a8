#include "uitest/ui_driver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <uilib/dispatcher.h>

#include "hang_guard.h"

namespace uitest {

bool pump_until(const std::function<bool()>& done, int timeoutMs) {
    // The caller's limit only guards against a hang: it never runs out before the tests' floor,
    // so a wait never stands in for a sleep or for a check that something did not happen.
    const int limitMs = hang_guard::limit_ms(timeoutMs);
    QElapsedTimer timer;
    timer.start();
    // The loop sleeps until an event comes instead of spinning (a spinning wait took a core for
    // as long as a case waited), then runs what is pending, and what that posts in turn, as
    // before. What another thread makes true posts nothing here, so a short timer wakes the loop
    // to look again.
    // The answer is the state seen: asked once more, a condition that moves (a video's pictures
    // come and go) could say no after it said yes.
    QTimer look_again;
    look_again.start(2);
    bool held = done();
    while (!held && timer.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        held = done();
    }
    return held;
}

void pump_for(int ms) {
    QElapsedTimer timer;
    timer.start();
    pump_until([&] { return timer.elapsed() >= ms; }, ms + 1000);
}

void take_back_quit() {
    // A loop that runs until its own zero-time stop is the sign no quit is pending or in force;
    // one that returns otherwise met the quit (pending in the queue, or already asked), which the
    // application's own loop clears when it returns.
    for (;;) {
        QEventLoop probe;
        QTimer::singleShot(0, &probe, [&probe] { probe.exit(0); });
        if (probe.exec() == 0) return;
        QTimer quit;
        quit.setSingleShot(true);
        QObject::connect(&quit, &QTimer::timeout, [] { QCoreApplication::quit(); });
        quit.start(0);
        QCoreApplication::exec();
    }
}

bool pump_posted(int timeoutMs) {
    auto done = std::make_shared<bool>(false);
    UiLib::Dispatcher::Post([done] { *done = true; });
    return pump_until([&] { return *done; }, timeoutMs);
}

namespace {

// The receiver of pump_paints's marker.
class LowPriorityMarker : public QObject {
public:
    bool seen = false;
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) return QObject::event(event);
        seen = true;
        return true;
    }
};

}  // namespace

bool pump_paints(int timeoutMs) {
    if (!pump_posted(timeoutMs)) return false;
    // Qt posts a widget's paint request at low priority, behind every other posted event: a
    // marker posted at that priority now is sent after the requests already waiting.
    LowPriorityMarker marker;
    QCoreApplication::postEvent(&marker, new QEvent(QEvent::User), Qt::LowEventPriority);
    return pump_until([&] { return marker.seen; }, timeoutMs);
}

bool pump_past_timer(int ms, int timeoutMs) {
    auto done = std::make_shared<bool>(false);
    // Timers due earlier fire first, whatever their kind: this one is precise, never early.
    QTimer::singleShot(ms, Qt::PreciseTimer, [done] { *done = true; });
    return pump_until([&] { return *done; }, ms + timeoutMs);
}

void mouse_at(UiLib::CWindowWnd& window, QEvent::Type type, UiLib::POINT pt) {
    mouse_button_at(window, type, pt, Qt::LeftButton);
}

void mouse_button_at(UiLib::CWindowWnd& window, QEvent::Type type, UiLib::POINT pt, Qt::MouseButton which) {
    QWidget* widget = window.GetWidget();
    if (!widget) {
        return;
    }
    QPointF at(pt.x, pt.y);
    Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : which;
    const bool held = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button,
                      held ? Qt::MouseButtons(which) : Qt::MouseButtons(), Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void double_click_at(UiLib::CWindowWnd& window, UiLib::POINT pt) {
    click_at(window, pt);
    mouse_at(window, QEvent::MouseButtonDblClick, pt);
    mouse_at(window, QEvent::MouseButtonRelease, pt);
}

void right_click_at(UiLib::CWindowWnd& window, UiLib::POINT pt) {
    mouse_at(window, QEvent::MouseMove, pt);
    mouse_button_at(window, QEvent::MouseButtonPress, pt, Qt::RightButton);
    mouse_button_at(window, QEvent::MouseButtonRelease, pt, Qt::RightButton);
}

void press_key(UiLib::CWindowWnd& window, int qtKey, Qt::KeyboardModifiers modifiers) {
    if (QWidget* widget = window.GetWidget()) {
        QKeyEvent press(QEvent::KeyPress, qtKey, modifiers);
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers);
        QCoreApplication::sendEvent(widget, &release);
    }
}

bool click_at(UiLib::CWindowWnd& window, UiLib::POINT pt) {
    if (!window.GetWidget()) {
        return false;
    }
    mouse_at(window, QEvent::MouseMove, pt);
    mouse_at(window, QEvent::MouseButtonPress, pt);
    mouse_at(window, QEvent::MouseButtonRelease, pt);
    return true;
}

bool system_click_at(UiLib::CWindowWnd& window, UiLib::POINT pt) {
    QWidget* widget = window.GetWidget();
    QWindow* native = widget ? widget->windowHandle() : nullptr;
    if (!native) {
        return false;
    }
    const QPointF at(pt.x, pt.y);
    const QPointF global = widget->mapToGlobal(at);
    // The press may end the window (a handler's loop runs its deferred deletions).
    const QPointer<QWindow> target(native);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    if (target) {
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &release);
    }
    return true;
}

bool click(UiLib::CWindowWnd& window, UiLib::CPaintManagerUI& manager, const wchar_t* name) {
    manager.UpdateLayout();
    UiLib::CControlUI* control = manager.FindControl(name);
    if (!control) {
        return false;
    }
    const UiLib::RECT& rc = control->GetPos();
    return click_at(window, UiLib::POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
}

void type_text(UiLib::CWindowWnd& window, const std::wstring& text) {
    QWidget* widget = window.GetWidget();
    if (!widget) {
        return;
    }
    for (wchar_t ch : text) {
        int key = ch == L'\r' ? Qt::Key_Return : ch == L'\b' ? Qt::Key_Backspace : 0;
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString::fromStdWString(std::wstring(1, ch)));
        QCoreApplication::sendEvent(widget, &event);
    }
}

TimerScale::TimerScale(double factor) : previous_(UiLib::GetTimerScale()) {
    UiLib::SetTimerScale(factor);
}

TimerScale::~TimerScale() {
    UiLib::SetTimerScale(previous_);
}

bool fire_timer(UiLib::CWindowWnd& window, UiLib::UINT_PTR id) {
    return UiLib::FireTimer(window.GetHWND(), id);
}

bool fire_timer(UiLib::CControlUI& control, UiLib::UINT id) {
    return control.GetManager() && control.GetManager()->FireTimer(&control, id);
}

QImage grab(UiLib::CWindowWnd& window) {
    QWidget* widget = window.GetWidget();
    return widget ? widget->grab().toImage() : QImage();
}

bool grab_png(UiLib::CWindowWnd& window, const std::string& path) {
    QImage image = grab(window);
    return !image.isNull() && image.save(QString::fromStdString(path), "PNG");
}

}  // namespace uitest
