// The full-screen window's speaker thumbnails: a speaker change while it is open places them on
// its own renderer within the screen, not on the panel's.
#include "full_screen_video.h"

#include <gtest/gtest.h>
#include <memory>
#include <uilib/dispatcher.h>
#include <uilib/paint_manager.h>
#include <uilib/window.h>
#include <uitest/ui_driver.h>

#include "interface/log_interface.h"
#include "line_log.h"
#include "meetroom_events.h"
#include "recorded_conference.h"
#include "test_folders.h"

namespace {

using namespace qel::meetroom;

TEST(FullScreenVideoTest, ASpeakerChangeWhileOpenPlacesTheThumbnailsOnTheFullScreen) {
    UiLib::Dispatcher::GetMainThreadId();
    UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    auto* log = new line_log;
    log_interface::instance()->attach(log);
    recorded_conference conference;
    ConfManager& manager = conference.manager;
    std::unique_ptr<recording_session>& session = conference.session;

    // No shared video: the window opens and shows nothing of a video, as its failure rules say.
    recording_renderer panel_renderer;
    speaker_panes panel_speakers(&panel_renderer);
    FullScreenVideo::Show(manager, conference.events, panel_speakers, nullptr, UiLib::RECT{0, 0, 800, 600});
    FullScreenVideo* full = FullScreenVideo::Current();
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(log->count(L"FullScreenVideo::InitVideoRenderer(): rtmp video null"), 1);
    EXPECT_EQ(session->positions[0].renderer, nullptr);

    session->speakers = {7, 0, 0, 0};
    session->position_users[0] = 7;
    conference.events.SendEvent(EVT_MR_CONF_EVENT, qelconf::CONF_EVT_SPEAKERS_CHANGED, 0, std::shared_ptr<void>());
    const UiLib::SIZE screen = full->GetPaintManager().GetClientSize();
    const recording_render_config& placed = session->positions[0];
    EXPECT_NE(placed.renderer, nullptr);
    EXPECT_NE(placed.renderer, &panel_renderer);
    EXPECT_EQ(placed.rect.bottom, screen.cy - 2);
    EXPECT_EQ(placed.rect.left, (screen.cx - 194) / 2);
    EXPECT_EQ(placed.layer, 2);

    uitest::press_key(*full, Qt::Key_Escape);
    EXPECT_TRUE(uitest::pump_until([] { return FullScreenVideo::Current() == nullptr; }, 2000));
    manager.Stop();
    log_interface::instance()->detach();
}

}  // namespace
