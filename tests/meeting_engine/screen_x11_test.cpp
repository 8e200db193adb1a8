#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "hang_guard.h"
#include "meeting_engine/audio_manager.h"
#include "meeting_engine/screen_capture.h"
#include "meeting_engine/screen_source.h"
#include "peers/nginx_peer.h"
#include "peers/run_tool.h"
#include "trace_lines.h"
#include "wait_until.h"

// Last: Xlib's macros (None, Bool ...) would clash with the test framework's names.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace qelconf {
namespace {

using namespace std::chrono_literals;

// A green window (0x20, 0xC0, 0x40) over the left half of the run's 320 x 240 screen.
Window show_green_half(Display* display) {
    const int screen = DefaultScreen(display);
    XColor green{};
    green.red = 0x2000;
    green.green = 0xC000;
    green.blue = 0x4000;
    XAllocColor(display, DefaultColormap(display, screen), &green);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = green.pixel;
    const Window window =
        XCreateWindow(display, RootWindow(display, screen), 0, 0, 160, 240, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, window);
    XSync(display, False);
    return window;
}

// The X server of the run (a private Xvfb, 320 x 240) shows a green window over its left half;
// the share of the real screen reaches the RTMP server, and one picture ffmpeg takes from there
// shows green on the left and the dark root window on the right. Also run on a server reached
// over TCP, which refuses our shared memory: the share goes on, read with XGetImage.
TEST(ScreenShareX11, TheScreenWithAWindowOfKnownColourReachesTheServer) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X server: this program runs under private_x_server.sh";
    const Window window = show_green_half(display);

    peers::nginx_peer nginx{peers::nginx_peer::with_rtmp{}};
    ASSERT_TRUE(nginx.running()) << nginx.error();
    const std::string picture = nginx.scratch_folder() + "/screen.rgb";
    // ffmpeg asks for the stream before it is published, so it gets the first key frame: the share
    // starts once nginx lists it as the stream's player.
    const pid_t ffmpeg = peers::start_tool({"ffmpeg", "-v", "error", "-y", "-i", nginx.rtmp_url("x11"),
                                            "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", picture},
                                           nginx.scratch_folder() + "/ffmpeg.log");
    ASSERT_GT(ffmpeg, 0);
    const bool playing = test::wait_until([&] { return nginx.has_player("x11"); }, 30s);
    if (!playing) {
        kill(ffmpeg, SIGTERM);
        waitpid(ffmpeg, nullptr, 0);
    }
    ASSERT_TRUE(playing) << "ffmpeg never asked nginx for the stream";
    audio_manager audio;
    screen_capture share(&audio);
    const std::string base = "rtmp://127.0.0.1:" + std::to_string(nginx.rtmp_port()) + "/hls";
    const screen_capture_params params{base.c_str(), "x11", 1, nullptr};
    ASSERT_EQ(share.start(&params), 1);
    int status = 0;
    const bool ended = hang_guard::poll_until([&] { return waitpid(ffmpeg, &status, WNOHANG) == ffmpeg; }, 30s, 10ms);
    share.stop();
    if (!ended) {
        kill(ffmpeg, SIGTERM);
        waitpid(ffmpeg, &status, 0);
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    ASSERT_TRUE(ended);
    std::ifstream in(picture, std::ios::binary);
    const std::vector<unsigned char> rgb{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(rgb.size(), 320u * 240 * 3);
    auto near = [&](int x, int y, int r, int g, int b) {
        const unsigned char* p = &rgb[(static_cast<std::size_t>(y) * 320 + x) * 3];
        return std::abs(p[0] - r) < 40 && std::abs(p[1] - g) < 40 && std::abs(p[2] - b) < 40;
    };
    for (int y : {20, 120, 220}) {
        EXPECT_TRUE(near(40, y, 0x20, 0xC0, 0x40)) << y;
        EXPECT_FALSE(near(280, y, 0x20, 0xC0, 0x40)) << y;
    }
}

// What the source reads is what the server shows (the cursor's corner left out); where the server
// attaches our shared memory that is how it is read, the fast way, and where it refuses (the run
// over TCP sets QEL_TEST_SHARED_MEMORY=refused) XGetImage reads the same picture.
TEST(ScreenSourceX11, ReadsWhatTheServerShowsThroughSharedMemoryWhereAllowed) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr) << "no X server: this program runs under private_x_server.sh";
    const Window window = show_green_half(display);
    const Window root = DefaultRootWindow(display);
    XWarpPointer(display, 0, root, 0, 0, 0, 0, 319, 239);
    XSync(display, False);
    test::trace_lines traces;
    const std::unique_ptr<screen_source> source = make_screen_source();
    int width = 0, height = 0;
    ASSERT_TRUE(source->open(&width, &height));
    ASSERT_EQ(width, 320);
    ASSERT_EQ(height, 240);
    const std::uint8_t* picture = source->grab();
    ASSERT_NE(picture, nullptr);
    XImage* shown = XGetImage(display, root, 0, 0, 320, 240, AllPlanes, ZPixmap);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->bits_per_pixel, 32);
    int differing = 0;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 280; ++x) {
            const std::uint8_t* read = picture + (static_cast<std::size_t>(y) * 320 + x) * 4;
            const auto* seen =
                reinterpret_cast<const std::uint8_t*>(shown->data) + y * shown->bytes_per_line + x * 4;
            differing += std::memcmp(read, seen, 3) != 0;
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(picture[2], 0x20);  // red of the green window at (0, 0)
    EXPECT_EQ(picture[1], 0xC0);
    XDestroyImage(shown);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    const char* refused = std::getenv("QEL_TEST_SHARED_MEMORY");
    const bool shared = !refused || std::string(refused) != "refused";
    EXPECT_EQ(traces.count(shared ? "screen_source: the screen is read through shared memory\n"
                                  : "screen_source: the X server gives no shared memory; the screen is read "
                                    "with XGetImage\n"),
              1);
}

int handler_of_the_test(Display*, XErrorEvent*) {
    return 0;
}

// The process's X error handler is the one it had before a share, once the share's source ended:
// the conference's library may be unloaded after it, and a handler left in it would be called in
// unmapped code at the next X error anywhere in the client.
TEST(ScreenSourceX11, GivesTheProcessItsErrorHandlerBackWhenItEnds) {
    const XErrorHandler before = XSetErrorHandler(handler_of_the_test);
    {
        const std::unique_ptr<screen_source> source = make_screen_source();
        int width = 0, height = 0;
        ASSERT_TRUE(source->open(&width, &height));
        ASSERT_NE(source->grab(), nullptr);
    }
    EXPECT_EQ(XSetErrorHandler(before), &handler_of_the_test);
}

}  // namespace
}  // namespace qelconf
