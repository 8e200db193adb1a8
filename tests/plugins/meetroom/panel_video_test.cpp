// The video panel's layout of the preview and the shared video.
#include "panel_video.h"

#include <gtest/gtest.h>
#include <uilib/dispatcher.h>
#include <uilib/language.h>
#include <uilib/no_picture_card.h>
#include <uilib/paint_manager.h>

#include "conf_manager.h"
#include "interface/log_interface.h"
#include "line_log.h"
#include "render_window.h"
#include "rtmp_video_player.h"
#include "test_folders.h"

namespace {

using namespace qel::meetroom;

bool same(const UiLib::RECT& a, const UiLib::RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(PanelVideoLayout, OneVideoFillsTheAreaAndTwoSplitItInHalvesWithinTheirMargins) {
    UiLib::Dispatcher::GetMainThreadId();
    UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    auto* log = new line_log;
    log_interface::instance()->attach(log);
    UiLib::EventCenter events, process_events;
    ConfManager manager(events, process_events);
    conf_window_services services;
    services.manager = &manager;
    services.own_id = [] { return int64_t{1001}; };
    qelconf::test::RenderWindow window(800, 400);
    PanelVideo panel(services, window.GetHWND());
    ASSERT_TRUE(panel.HasRenderer());

    // Nothing listens on port 1: the plays are refused and logged, the videos are still placed.
    const UiLib::RECT area{0, 0, 800, 400};
    PacketSubject share;
    share.rtmpUrl = L"rtmp://127.0.0.1:1/live/share";
    panel.ShowVideo(1, share, area);
    auto* shared = dynamic_cast<rtmp_video_player*>(manager.FindRtmpVideo(1));
    ASSERT_NE(shared, nullptr);
    EXPECT_TRUE(same(shared->rect(), UiLib::RECT{2, 2, 798, 398}));
    // A stream that gives no picture: its place shows the no-camera card, not black (the loading
    // box, a window of its own, lies over its centre).
    EXPECT_TRUE(qelconf::test::grab_shows(window, UiLib::RECT{10, 10, 200, 60},
                                          QColor::fromRgba(UiLib::NoPictureCard::colour), 12));

    PacketSubject preview;
    preview.rtmpUrl = L"rtmp://127.0.0.1:1/live/preview";
    panel.ShowVideo(0, preview, area);
    auto* previewed = dynamic_cast<rtmp_video_player*>(manager.FindRtmpVideo(0));
    ASSERT_NE(previewed, nullptr);
    EXPECT_TRUE(same(previewed->rect(), UiLib::RECT{2, 2, 398, 398}));
    EXPECT_TRUE(same(shared->rect(), UiLib::RECT{402, 2, 798, 398}));
    EXPECT_EQ(manager.RtmpVideoCount(), 2);

    // A shared video shown full screen is left where it is.
    shared->SetFullScreen(true);
    panel.LayoutVideos(UiLib::RECT{0, 0, 600, 300});
    EXPECT_TRUE(same(previewed->rect(), UiLib::RECT{2, 2, 298, 298}));
    EXPECT_TRUE(same(shared->rect(), UiLib::RECT{402, 2, 798, 398}));
    manager.RemoveRtmpVideosOf(window.GetHWND());
    log_interface::instance()->detach();
}

}  // namespace
