// The video call's renders, layouts and full screen over a recording stand-in of the play library.

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "recording_play.h"
#include "video_manager.h"

namespace qel::callpad {
namespace {

// The manager draws through `play`, which writes down what it is asked, so the tests check
// recorded text lines and a count of live renders instead of pictures.
class CallpadVideo : public ::testing::Test {
protected:
    // Declared before `video`, which keeps its address: built first and destroyed last, it
    // outlasts the manager.
    recording_play play;
    // The video area is 641 x 360 at (0, 0); the screen 1920 x 1080.
    VideoManager video{nullptr, &play, [](void*) { return video_rect{0, 0, 641, 360}; },
                       [] { return video_rect{0, 0, 1920, 1080}; }};
    int area = 0;

    // `rfind` with position 0 matches only at the start of a line, so "full screen" and "window"
    // lines drop out and the order of the calls stays.
    std::vector<std::string> placements() {
        std::vector<std::string> out;
        for (const auto& line : play.lines())
            if (line.rfind("render ", 0) == 0) out.push_back(line);
        return out;
    }
};

TEST_F(CallpadVideo, RendersAreCreatedOverTheAreaAndTheLayoutsPlaceThem) {
    video.InitRender(&area);
    EXPECT_EQ(placements(), (std::vector<std::string>{"render 1 0,0,641,360 1 1", "render 2 0,0,641,360 0 1"}))
        << "both over the area, the self view secondary";
    struct layout_case {
        int32_t mode;
        std::vector<std::string> placed;
    };
    // In modes 0 and 1 the small view is 160 x 90, 10 from the right and bottom edges: 641 - 10 =
    // 631 and 631 - 160 = 471. Modes 2 and 3 give the small view an empty rectangle. Mode 4 splits
    // the width at 641 / 2 = 320 and ends the left view at 315, a gap of 5.
    const layout_case cases[] = {
        {0, {"render 1 471,260,631,350 1 0", "render 2 0,0,641,360 0 0"}},
        {1, {"render 1 0,0,641,360 0 0", "render 2 471,260,631,350 1 0"}},
        {2, {"render 1 0,0,0,0 1 0", "render 2 0,0,641,360 0 0"}},
        {3, {"render 1 0,0,641,360 0 0", "render 2 0,0,0,0 1 0"}},
        {4, {"render 1 320,0,641,360 1 0", "render 2 0,0,315,360 0 0"}},
    };
    for (const layout_case& c : cases) {
        play.clear();
        video.set_layout(c.mode);
        EXPECT_EQ(placements(), c.placed) << c.mode;
    }
    video.set_layout(0);
    std::vector<int32_t> modes;
    // Five steps from mode 0 go once round, so the last one shows the wrap from 4 to 0.
    for (int i = 0; i < 5; ++i) {
        video.switch_layout();
        modes.push_back(video.layout_mode());
    }
    EXPECT_EQ(modes, (std::vector<int32_t>{1, 2, 3, 4, 0}));
    video.UninitAllRender();
    EXPECT_EQ(play.live_renders, 0);
    // The loop above ended in mode 0, so the 1 comes from the uninit.
    EXPECT_EQ(video.layout_mode(), 1);
}

TEST_F(CallpadVideo, FullScreenTwiceKeepsOnePairAndEscapeHidesIt) {
    video.InitRender(&area);
    video.SetFullScreen();
    EXPECT_TRUE(play.has("window QELVideo"));
    EXPECT_TRUE(play.has("full screen 0,0 1920x1080"));
    EXPECT_TRUE(play.has("full screen shown"));
    // Two renders in the call window and two in the full-screen window.
    EXPECT_EQ(play.live_renders, 4);
    video.on_window_message(0x0100, 27, 0);
    EXPECT_TRUE(play.has("full screen hidden"));
    video.SetFullScreen();
    EXPECT_EQ(play.live_renders, 4) << "the first full-screen pair went before the second came";
    const std::vector<std::string> lines = play.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "window QELVideo"), 1) << "the window is reused";
    // Without this the "full screen hidden" line left by Escape would still be found below.
    play.clear();
    video.on_window_message(0x0100, 13, 0);
    EXPECT_FALSE(play.has("full screen hidden")) << "only Escape and F11";
    // Full screen is still up here, so this has to release both pairs.
    video.UninitAllRender();
    EXPECT_EQ(play.live_renders, 0);
}

}  // namespace
}  // namespace qel::callpad
