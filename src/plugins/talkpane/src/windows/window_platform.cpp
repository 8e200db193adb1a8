#include "talkpane/window_platform.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <uilib/window.h>

namespace qel::talkpane::window_platform {

namespace {

std::atomic<int> alert_count{0};

// Turns the widget's activation changes into WM_ACTIVATE for its window.
class activation_watcher : public QObject {
public:
    activation_watcher(UiLib::CWindowWnd& window, QObject* parent)
        : QObject(parent), hwnd_(window.GetHWND()) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate) {
            const UiLib::WPARAM state = event->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE;
            if (UiLib::IsWindow(hwnd_)) UiLib::PostMessage(hwnd_, WM_ACTIVATE, state, 0);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    UiLib::HWND hwnd_;
};

}  // namespace

void watch_activation(UiLib::CWindowWnd& window) {
    if (QWidget* widget = window.GetWidget())
        widget->installEventFilter(new activation_watcher(window, widget));
}

bool is_active(const UiLib::CWindowWnd& window) {
    const QWidget* widget = window.GetWidget();
    return widget && widget->isVisible() && widget->isActiveWindow();
}

bool is_maximized(const UiLib::CWindowWnd& window) {
    const QWidget* widget = window.GetWidget();
    return widget && widget->isMaximized();
}

bool is_minimized(const UiLib::CWindowWnd& window) {
    const QWidget* widget = window.GetWidget();
    return widget && widget->isMinimized();
}

void minimize(UiLib::CWindowWnd& window) {
    if (QWidget* widget = window.GetWidget()) widget->showMinimized();
}

void restore(UiLib::CWindowWnd& window) {
    if (QWidget* widget = window.GetWidget()) widget->showNormal();
}

void maximize(UiLib::CWindowWnd& window) {
    if (QWidget* widget = window.GetWidget()) widget->showMaximized();
}

void bring_to_front(UiLib::CWindowWnd& window) {
    if (QWidget* widget = window.GetWidget()) {
        widget->raise();
        widget->activateWindow();
    }
}

void alert(UiLib::CWindowWnd& window) {
    if (QWidget* widget = window.GetWidget()) {
        QApplication::alert(widget, 0);
        ++alert_count;
    }
}

int alerts_raised() {
    return alert_count;
}

void set_title(UiLib::CWindowWnd& window, const std::wstring& title) {
    if (QWidget* widget = window.GetWidget()) widget->setWindowTitle(QString::fromStdWString(title));
}

std::wstring title(const UiLib::CWindowWnd& window) {
    const QWidget* widget = window.GetWidget();
    return widget ? widget->windowTitle().toStdWString() : std::wstring();
}

bool set_icon(UiLib::CWindowWnd& window, const std::wstring& path) {
    QWidget* widget = window.GetWidget();
    if (!widget || path.empty()) return false;
    QImageReader reader(QString::fromStdWString(path));
    const QImage image = reader.read();
    if (image.isNull()) return false;
    widget->setWindowIcon(
        QIcon(QPixmap::fromImage(image.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))));
    return true;
}

int min_width(const UiLib::CWindowWnd& window) {
    const QWidget* widget = window.GetWidget();
    return widget ? widget->minimumWidth() : 0;
}

void set_min_width(UiLib::CWindowWnd& window, int width) {
    if (QWidget* widget = window.GetWidget()) widget->setMinimumWidth(std::max(0, width));
}

bool alt_held() {
    return QGuiApplication::keyboardModifiers() & Qt::AltModifier;
}

}  // namespace qel::talkpane::window_platform
