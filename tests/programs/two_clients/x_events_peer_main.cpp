// A program of ours whose window closes as the window manager's ping reaches it, for the tests of
// the two-client suite's wait for a program's queued X events:
//   x-events-peer
// shows a window and prints "shown" once it is on the screen. The first ping that comes is read
// as for a window that has just gone (no answer); then the window is replaced by a new one, and it
// prints "replaced" once that one is on the screen. Later pings are answered as Qt answers them.
// It runs on until it is ended.
#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QRasterWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <xcb/xcb.h>

namespace {

void say(const char* line) {
    std::printf("%s\n", line);
    std::fflush(stdout);
}

class shown_window : public QRasterWindow {
public:
    explicit shown_window(const char* line) : line_(line) {
        setTitle(QStringLiteral("x events peer"));
        resize(120, 80);
    }

protected:
    void exposeEvent(QExposeEvent* event) override {
        QRasterWindow::exposeEvent(event);
        if (isExposed() && line_) say(std::exchange(line_, nullptr));
    }

private:
    const char* line_;
};

xcb_atom_t atom_named(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return found;
}

class first_ping_goes_with_the_window : public QAbstractNativeEventFilter {
public:
    first_ping_goes_with_the_window(xcb_connection_t* connection, std::unique_ptr<shown_window>& window)
        : protocols_(atom_named(connection, "WM_PROTOCOLS")), ping_(atom_named(connection, "_NET_WM_PING")),
          window_(window) {}

    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (replaced_ || (event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
        const auto* client = reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (client->type != protocols_ || client->data.data32[0] != ping_) return false;
        replaced_ = true;
        // Not inside Qt's handling of the event: the window it is for goes after it.
        QTimer::singleShot(0, [this] {
            window_ = std::make_unique<shown_window>("replaced");
            window_->show();
        });
        return true;
    }

private:
    const xcb_atom_t protocols_;
    const xcb_atom_t ping_;
    std::unique_ptr<shown_window>& window_;
    bool replaced_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication application(argc, argv);
    auto* native = application.nativeInterface<QNativeInterface::QX11Application>();
    if (!native) return 2;
    std::unique_ptr<shown_window> window = std::make_unique<shown_window>("shown");
    first_ping_goes_with_the_window filter(native->connection(), window);
    application.installNativeEventFilter(&filter);
    window->show();
    return application.exec();
}
