// The real capture library on a private X server: a drag of 200 x 100 puts a 200 x 100 PNG on the
// clipboard (read back by xclip) and ends with 1; Esc ends with 0. xdotool plays the user. The
// server has no window manager: a case that needs one plays its part, late.
#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <uitest/ui_driver.h>
#include <unistd.h>

#include "capture_recorder.h"
#include "hang_guard.h"
#include "interface/log_interface.h"
#include "line_log.h"
#include "temp_folder.h"
#include "test_folders.h"
#include "x_events.h"
#include <xcb/xcb.h>

namespace {

class CaptureOnScreen : public popkit_test::capture_recorder {
protected:
    void SetUp() override {
        capture_recorder::SetUp();
        use_library(test_folders::dist("/bin/Camera.dll"));
        log_ = new line_log;
        log_interface::instance()->attach(log_);
    }
    void TearDown() override {
        capture_recorder::TearDown();
        log_interface::instance()->detach();
    }
    // The PNG the capture put on the clipboard.
    QImage taken_picture() {
        TempFolder folder;
        const std::filesystem::path png = folder.path() / "taken.png";
        EXPECT_EQ(while_serving("xclip -selection clipboard -t image/png -o > " + png.string()), 0);
        return QImage(QString::fromStdString(png.string()), "PNG");
    }
    // Whether the capture's window is up (the grab made).
    static bool capture_shown() {
        for (const auto& window : two_clients::windows_shown_by(getpid()))
            if (window.title == "mirvo-capture") return true;
        return false;
    }
    // Runs `command` on a thread while the UI thread serves the capture window and the clipboard;
    // its exit status.
    int while_serving(const std::string& command) {
        auto done = std::async(std::launch::async, [command] { return std::system(command.c_str()); });
        EXPECT_TRUE(uitest::pump_until(
            [&] { return done.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }, 20000));
        return done.get();
    }
    // The user's part: `actions` once the capture window is up and this process has handled what
    // its showing sent (a drag begun before would meet a window not yet ready for it); its exit
    // status. Should the window outlive the actions by the hang guard's floor (input lost), Esc
    // ends it and the part fails: the capture's own loop would otherwise hold the UI thread, and
    // the test, for ever. Every bound is that floor's, which only ends a stuck case.
    static int user_part(const std::string& actions) {
        const auto floor_s = std::chrono::duration_cast<std::chrono::seconds>(hang_guard::kFloor).count();
        const std::string shown = "timeout " + std::to_string(floor_s) +
                                  " xdotool search --sync --onlyvisible --name mirvo-capture >/dev/null";
        if (std::system(shown.c_str()) != 0) return 2;
        if (!two_clients::handled_queued_events(getpid(), hang_guard::kFloor)) return 4;
        const std::string acted = "xdotool " + actions + "; for i in $(seq " + std::to_string(floor_s * 5) +
                                  "); do xdotool search --onlyvisible --name mirvo-capture >/dev/null || exit 0;"
                                  " sleep 0.2; done; xdotool key Escape; exit 3";
        const int status = std::system(("sh -c '" + acted + "'").c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : 5;
    }

    line_log* log_ = nullptr;
};

// The conversation the user hides while capturing: a window of one colour, minimised when the
// capture begins, as the chat window is.
class hidden_conversation {
public:
    static constexpr QRgb kColour = 0xFFFF00FF;
    hidden_conversation() {
        window_.setWindowFlags(Qt::FramelessWindowHint);
        window_.setWindowTitle(QStringLiteral("conversation"));
        QPalette colours = window_.palette();
        colours.setColor(QPalette::Window, QColor(kColour));
        window_.setPalette(colours);
        window_.setAutoFillBackground(true);
        window_.setGeometry(40, 40, 300, 200);
        window_.show();
        UiLib::EventCenter::GetInstance().RegisterEvent(qel::kx::events::EVT_CAPTURE_SCREEN_BEGIN, &on_begin_);
    }
    ~hidden_conversation() {
        UiLib::EventCenter::GetInstance().RemoveEvent(qel::kx::events::EVT_CAPTURE_SCREEN_BEGIN, &on_begin_);
    }
    uint32_t id() { return static_cast<uint32_t>(window_.winId()); }
    // The screen shows the window's colour at its middle (mapped and drawn).
    bool on_screen() {
        return QApplication::primaryScreen()->grabWindow(0, 190, 140, 1, 1).toImage().pixel(0, 0) == kColour;
    }

private:
    QWidget window_;
    UiLib::EventHandler on_begin_ = [this](UiLib::EventArgs& args) {
        if (args.wParam != 0) window_.showMinimized();
    };
};

// A window manager that unmaps `window` once `ready` holds; whether it did.
bool unmap_when(uint32_t window, const std::function<bool()>& ready) {
    if (!hang_guard::poll_until(ready, hang_guard::kFloor)) return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool connected = !xcb_connection_has_error(connection);
    if (connected) {
        xcb_unmap_window(connection, window);
        // A round trip: the server has done the unmapping before the connection closes.
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
    xcb_disconnect(connection);
    return connected;
}

size_t pixels_of(const QImage& picture, QRgb colour) {
    size_t count = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) count += picture.pixel(x, y) == colour;
    return count;
}

constexpr const char* kDragOverTheConversation =
    "mousemove 60 60 mousedown 1 mousemove 200 150 mousemove 320 220 mouseup 1";

TEST_F(CaptureOnScreen, DraggedRectangleGoesToTheClipboard) {
    auto user = std::async(std::launch::async, [] {
        return user_part("mousemove 100 100 mousedown 1 mousemove 200 150 mousemove 300 200 mouseup 1");
    });
    capture().start_capture(0);
    ASSERT_TRUE(uitest::pump_until([&] { return ends().size() == 1; }, 20000));
    EXPECT_EQ(user.get(), 0);
    EXPECT_EQ(ends().front(), (popkit_test::host_event{3, 21198, 1}));

    EXPECT_EQ(taken_picture().size(), QSize(200, 100));
}

TEST_F(CaptureOnScreen, EscapeGivesUp) {
    auto user = std::async(std::launch::async, [] { return user_part("key Escape"); });
    capture().start_capture(1);
    ASSERT_TRUE(uitest::pump_until([&] { return ends().size() == 1; }, 20000));
    EXPECT_EQ(user.get(), 0);
    EXPECT_EQ(ends().front(), (popkit_test::host_event{3, 21198, 0}));
}

// The window manager takes the window away late: not before the capture either waits for it
// or, had it not waited, has made its grab. The shot must not show the window.
TEST_F(CaptureOnScreen, AWindowHiddenLateIsNotInTheShot) {
    hidden_conversation conversation;
    ASSERT_TRUE(uitest::pump_until([&] { return conversation.on_screen(); }, 20000));
    auto manager = std::async(std::launch::async, [this, window = conversation.id()] {
        return unmap_when(window, [this] { return log_->count(L"the grab waits for 1 window(s) to hide") > 0 || capture_shown(); });
    });
    auto user = std::async(std::launch::async, [] { return user_part(kDragOverTheConversation); });
    capture().start_capture(1);
    ASSERT_TRUE(uitest::pump_until([&] { return ends().size() == 1; }, 20000));
    EXPECT_TRUE(manager.get());
    EXPECT_EQ(user.get(), 0);
    EXPECT_EQ(ends().front(), (popkit_test::host_event{3, 21198, 1}));
    const QImage taken = taken_picture();
    ASSERT_EQ(taken.size(), QSize(260, 160));
    EXPECT_EQ(pixels_of(taken, hidden_conversation::kColour), 0u);
}

// A window that is never taken away holds the grab only for the bound, and says so.
TEST_F(CaptureOnScreen, AWindowNeverHiddenHoldsTheGrabOnlyForTheBound) {
    hidden_conversation conversation;
    ASSERT_TRUE(uitest::pump_until([&] { return conversation.on_screen(); }, 20000));
    capture().set_hide_bound(std::chrono::milliseconds(50));
    auto user = std::async(std::launch::async, [] { return user_part("key Escape"); });
    capture().start_capture(1);
    ASSERT_TRUE(uitest::pump_until([&] { return ends().size() == 1; }, 20000));
    EXPECT_EQ(user.get(), 0);
    EXPECT_EQ(log_->count(L"1 window(s) asked to hide were still shown after 50 ms; the grab goes on"), 1);
}

}  // namespace
