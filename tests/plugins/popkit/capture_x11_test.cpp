// The real capture library on a private X server: a drag of 200 x 100 puts a 200 x 100 PNG on the
// clipboard (read back by xclip) and ends with 1; Esc ends with 0. xdotool plays the user.
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <uitest/ui_driver.h>
#include <unistd.h>

#include "capture_recorder.h"
#include "hang_guard.h"
#include "temp_folder.h"
#include "test_folders.h"
#include "x_events.h"

namespace {

class CaptureOnScreen : public popkit_test::capture_recorder {
protected:
    void SetUp() override {
        capture_recorder::SetUp();
        use_library(test_folders::dist("/bin/Camera.dll"));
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
};

TEST_F(CaptureOnScreen, DraggedRectangleGoesToTheClipboard) {
    auto user = std::async(std::launch::async, [] {
        return user_part("mousemove 100 100 mousedown 1 mousemove 200 150 mousemove 300 200 mouseup 1");
    });
    capture().start_capture(0);
    ASSERT_TRUE(uitest::pump_until([&] { return ends().size() == 1; }, 20000));
    EXPECT_EQ(user.get(), 0);
    EXPECT_EQ(ends().front(), (popkit_test::host_event{3, 21198, 1}));

    TempFolder folder;
    const std::filesystem::path png = folder.path() / "taken.png";
    ASSERT_EQ(while_serving("xclip -selection clipboard -t image/png -o > " + png.string()), 0);
    const QImage taken(QString::fromStdString(png.string()), "PNG");
    EXPECT_EQ(taken.size(), QSize(200, 100));
}

TEST_F(CaptureOnScreen, EscapeGivesUp) {
    auto user = std::async(std::launch::async, [] { return user_part("key Escape"); });
    capture().start_capture(1);
    ASSERT_TRUE(uitest::pump_until([&] { return ends().size() == 1; }, 20000));
    EXPECT_EQ(user.get(), 0);
    EXPECT_EQ(ends().front(), (popkit_test::host_event{3, 21198, 0}));
}

}  // namespace
