// One RTMP video of the conference window against nginx-rtmp fed by ffmpeg: the loading box
// stays until the first picture, then the picture is drawn.
#include "rtmp_video_player.h"

#include <gtest/gtest.h>
#include <uilib/dispatcher.h>
#include <uilib/language.h>
#include <uilib/paint_manager.h>
#include <uilib/window.h>
#include <uitest/ui_driver.h>

#include "conf_manager.h"
#include "published_stream.h"
#include "render_window.h"
#include "test_folders.h"

namespace {

using qel::meetroom::ConfManager;
using qel::meetroom::rtmp_video_player;

// Counting the boxes, not just finding one, lets the test tell a second box from the first.
std::size_t loading_boxes() {
    return UiLib::FindWindows(L"VideoLoadingBox").size();
}

TEST(RtmpVideoPlayer, TheLoadingBoxStaysUntilTheFirstPictureAndOneVideoPerKindIsFiled) {
    // Called for its effect, ahead of the language and skin paths and of the first window; the
    // returned id is not used.
    UiLib::Dispatcher::GetMainThreadId();
    UiLib::CLanguageUI::SetLanguagePath(test_folders::source(L"/resources/language/"), L"2052");
    UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    published_stream stream("green");
    ASSERT_TRUE(stream.running()) << stream.nginx.error();

    UiLib::EventCenter events, process_events;
    ConfManager manager(events, process_events);
    qelconf::test::RenderWindow window(320, 180);
    qelconf::if_video_renderer* renderer = nullptr;
    ASSERT_EQ(get_media_factory()->new_video_renderer(window.GetHWND(), 0, &renderer), 1);
    rtmp_video_player* video = rtmp_video_player::Make(manager, window.GetHWND(), 1, renderer);
    ASSERT_NE(video, nullptr);
    // The first video of kind 1 is still filed with the manager, so a second Make for that kind
    // yields null and the count stays at 1.
    EXPECT_EQ(rtmp_video_player::Make(manager, window.GetHWND(), 1, renderer), nullptr) << "one per kind";
    EXPECT_EQ(manager.RtmpVideoCount(), 1);

    const std::wstring wide_url = stream.wide_url();
    video->SetInfo(L"s1", wide_url, L"", 44, L"1002");
    video->SetRect(UiLib::RECT{0, 0, 320, 180});
    ASSERT_TRUE(stream.published());
    video->PlayVideo(wide_url, false);
    // The repeat comes at once, before any message is pumped, while the first request is still
    // waiting for its picture.
    video->PlayVideo(wide_url, false);
    // Counted now because the box may already be gone when the picture arrives; the stored number
    // is compared again after that.
    const std::size_t boxes_seen = loading_boxes();
    EXPECT_LE(boxes_seen, 1u) << "playing again opens no second box";
    ASSERT_TRUE(uitest::pump_until([&] { return video->HasPicture(); }, published_stream::picture_limit_ms));
    EXPECT_EQ(boxes_seen, 1u) << "the box covered the video until its picture";
    // The box may close a little after the picture appears, so both the player's own flag and the
    // window count are polled for up to 2 seconds.
    EXPECT_TRUE(uitest::pump_until([&] { return !video->HasLoadingBox() && loading_boxes() == 0; }, 2000));
    // The area is inset 20 pixels on each side of the 320 x 180 window, which keeps its edges out
    // of the comparison.
    EXPECT_TRUE(qelconf::test::grab_shows(window, {20, 20, 300, 160}, QColor(0, 128, 0), 40));

    // The video goes first, because it was made on the renderer released below.
    manager.RemoveRtmpVideo(1);
    EXPECT_EQ(manager.RtmpVideoCount(), 0);
    renderer->release();
}

}  // namespace
