// The videos' toolbars in the conference window, on the real session against the local meeting
// server: their place over the videos, the map page, the volume, sharing the preview into the
// room and closing it. Nothing listens on port 1: the videos exist with their data though they
// never play.
#include <uilib/slider.h>

#include "conf_window_fixture.h"
#include "map_page.h"
#include "packet_subject.h"
#include "panel_video.h"
#include "rtmp_video_player.h"
#include "video_toolbar.h"
#include "test_folders.h"

namespace {

using namespace conf_window_fixture;
using namespace qel::meetroom;

// Kind 0 is the preview and kind 1 the shared video, for the manager's videos and the window's
// toolbars alike. A preview comes from SetPanelVideoPreview, a shared video from the room's
// subject or from sharing the preview, which turns kind 0 into kind 1. The lookups by kind ask the
// manager or the window anew on each call, so a test sees null once a video or bar is gone.
class VideoToolbarTest : public ConfWindowTest {
protected:
    // The login completes while messages are pumped, so the wait belongs here, before a test
    // enters a room or sets a preview.
    void open_logged_in() {
        conference_.open_conference(5, 7);
        ASSERT_TRUE(uitest::pump_until([&] { return manager_.IsLoggedIn(); }));
    }
    // The room's shared video, from the room subject as another member set it.
    void share_from_subject(int32_t room) {
        // Serial s1 and user 1002 occur in no camera made below, so the tests can tell this
        // subject from one written by sharing a preview. The video follows the subject with a
        // delay, hence the wait for kind 1.
        manager_.SetConfSubject(room, LR"({"serial":"s1","rtmpUrl":"rtmp://127.0.0.1:1/live/s1","userId":"1002"})");
        ASSERT_TRUE(uitest::pump_until([&] { return manager_.FindRtmpVideo(1) != nullptr; }));
    }
    // The serial is part of both URLs, so one word follows a camera through the video, the room's
    // subject and the invitation. The title's space, ampersand and hash are characters that a
    // query string has to encode, which the map test relies on.
    static PacketSubject camera(const wchar_t* serial) {
        PacketSubject video;
        video.provinceId = 44;
        video.serial = serial;
        video.rtmpUrl = std::wstring(L"rtmp://127.0.0.1:1/live/") + serial;
        video.snapUrl = std::wstring(L"http://pic/") + serial + L".png";
        video.lat = 23.1;
        video.lng = 113.25;
        video.title = L"北门 A&B#1";
        video.address = L"广州";
        return video;
    }
    rtmp_video_player* video(int32_t kind) { return dynamic_cast<rtmp_video_player*>(manager_.FindRtmpVideo(kind)); }
    VideoToolbar* toolbar(int32_t kind) { return window()->GetToolbar(kind); }
    UiLib::CControlUI* in(VideoToolbar* bar, const wchar_t* name) { return bar ? bar->FindControl(name) : nullptr; }
    // False means hidden or absent, a null bar included. Where a test expects a button to be
    // hidden it therefore asserts first that the bar exists.
    bool shows_in(VideoToolbar* bar, const wchar_t* name) {
        UiLib::CControlUI* control = in(bar, name);
        return control && control->IsVisible();
    }
    // As the user clicks: on the window as last laid out and drawn.
    bool click_in(VideoToolbar* bar, const wchar_t* name) {
        // A bar just created or moved may still have its old rectangle until the paints are
        // pumped, and the click would miss. The click goes to the centre: a control from 10 to 30
        // is hit at 20.
        if (!uitest::pump_paints()) return false;
        UiLib::CControlUI* control = in(bar, name);
        if (!control) return false;
        const UiLib::RECT pos = control->GetPos();
        return uitest::click_at(*window(), UiLib::POINT{(pos.left + pos.right) / 2, (pos.top + pos.bottom) / 2});
    }
    UiLib::RECT pos_of(const wchar_t* name) { return window()->GetPaintManager().FindControl(name)->GetPos(); }
    // Only the first room on the server is read, so a test must keep to one room. With no room the
    // text is empty and a search for a serial fails.
    std::string room_subject() {
        const auto rooms = server_.rooms();
        return rooms.empty() ? std::string() : rooms.front().subject;
    }
};

TEST_F(VideoToolbarTest, EachVideoGetsAToolbarAboveThePanelAndTwoSplitTheFreeWidthInHalves) {
    open_logged_in();
    share_from_subject(enter_room());
    ASSERT_NE(toolbar(1), nullptr);
    EXPECT_EQ(toolbar(0), nullptr);
    EXPECT_FALSE(shows_in(toolbar(1), L"btn_share"));
    EXPECT_FALSE(shows_in(toolbar(1), L"btn_close"));
    EXPECT_EQ(in(toolbar(1), L"lbl_toolbar_title")->GetText().str(), language(L"share_video_title"));
    EXPECT_TRUE(shows(L"layout_toolbars"));
    // The strip takes 34 pixels from the top of the video area and the video starts 2 below it:
    // with layout_video at 50 the panel begins at 84 and the video at 86.
    EXPECT_EQ(pos_of(L"layout_panel").top, pos_of(L"layout_video").top + 34);
    EXPECT_EQ(video(1)->rect().top, pos_of(L"layout_panel").top + 2) << "the video sits under its toolbar";

    window()->SetPanelVideoPreview(camera(L"cam-2"));
    ASSERT_NE(toolbar(0), nullptr);
    EXPECT_TRUE(shows_in(toolbar(0), L"btn_share"));
    EXPECT_TRUE(shows_in(toolbar(0), L"btn_close"));
    EXPECT_EQ(in(toolbar(0), L"lbl_toolbar_title")->GetText().str(), language(L"preview_video_title"));
    // The click on btn_list that ends the first round hides the list, which gives the second round
    // its full width.
    for (const bool list_shown : {true, false}) {
        SCOPED_TRACE(list_shown);
        ASSERT_TRUE(uitest::pump_paints());
        const UiLib::RECT strip = pos_of(L"layout_toolbars");
        const int width = window()->GetPaintManager().GetClientSize().cx - (list_shown ? 260 : 0);
        EXPECT_EQ(strip.right - strip.left, width);
        // The odd pixel goes to the right bar: a width of 741 puts the border at 370, leaving 370
        // for the preview's bar and 371 for the shared one.
        const int half = width / 2;
        EXPECT_EQ(toolbar(0)->GetPos().left, strip.left);
        EXPECT_EQ(toolbar(0)->GetPos().right, strip.left + half);
        EXPECT_EQ(toolbar(1)->GetPos().left, strip.left + half);
        EXPECT_EQ(toolbar(1)->GetPos().right, strip.right);
        EXPECT_EQ(video(1)->rect().left, toolbar(1)->GetPos().left + 2) << "each bar over its own video";
        if (list_shown) {
            EXPECT_TRUE(uitest::grab_png(*window(), test_folders::binary("/meetroom_toolbars.png")));
        }
        ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btn_list"));
    }
}

TEST_F(VideoToolbarTest, TheMapButtonOpensTheLocalMapPageWithTheCamerasTextsEncoded) {
    open_logged_in();
    window()->SetPanelVideoPreview(camera(L"cam-2"));
    ASSERT_TRUE(click_in(toolbar(0), L"btn_map"));
    // The expected address is built by map_page_url itself, so comparing with it shows which
    // coordinates and texts the button passes on. The encoding needs the two checks that follow.
    const std::wstring url = map_page_url(UiLib::CPaintManagerUI::GetInstancePath().GetData(), 23.1, 113.25, L"广州",
                                          L"北门 A&B#1");
    ASSERT_EQ(browser_.opened, std::vector<std::wstring>{url + L" 0 -1 0"});
    EXPECT_EQ(url.find(L'#'), std::wstring::npos);
    // Address and title are joined and written as UTF-8 bytes: the space turns into +, the
    // ampersand into %26 and the hash into %23, so the title's end reads %231. A bare hash would
    // start the fragment and cut the text short.
    EXPECT_NE(url.find(L"content=%E5%B9%BF%E5%B7%9E%E5%8C%97%E9%97%A8+A%26B%231"), std::wstring::npos) << url;
}

TEST_F(VideoToolbarTest, MutingGivesZeroUnmutingAFullVolumeAndTheSliderSetsWhatItShows) {
    open_logged_in();
    window()->SetPanelVideoPreview(camera(L"cam-2"));
    VideoToolbar* bar = toolbar(0);
    ASSERT_NE(bar, nullptr);
    auto* slider = dynamic_cast<UiLib::CSliderUI*>(in(bar, L"sld_speaker"));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(bar->GetVolume(), 100);
    // With 40 set before muting, the 100 after unmuting cannot be a restored value.
    bar->SetVolume(40);
    ASSERT_TRUE(click_in(bar, L"btn_volume_enable"));
    EXPECT_EQ(bar->GetVolume(), 0);
    EXPECT_EQ(slider->GetValue(), 0);
    EXPECT_TRUE(shows_in(bar, L"btn_volume_disable"));
    EXPECT_FALSE(shows_in(bar, L"btn_volume_enable"));
    ASSERT_TRUE(click_in(bar, L"btn_volume_disable"));
    EXPECT_EQ(bar->GetVolume(), 100) << "not the volume before muting";
    EXPECT_EQ(slider->GetValue(), 100);
    EXPECT_TRUE(shows_in(bar, L"btn_volume_enable"));

    // A press at the slider's left end moves it to 0: the mute button follows.
    ASSERT_TRUE(uitest::pump_paints());
    const UiLib::RECT track = slider->GetPos();
    // The volume is 100 before this press, so the 0 checked below can only come from the slider.
    ASSERT_TRUE(uitest::click_at(*window(), UiLib::POINT{track.left, (track.top + track.bottom) / 2}));
    EXPECT_EQ(bar->GetVolume(), slider->GetValue());
    EXPECT_EQ(bar->GetVolume(), 0);
    EXPECT_TRUE(shows_in(bar, L"btn_volume_disable"));

    // A shared video's toolbar made with volume 0 starts muted.
    window()->ShowVideoToolbar(1, 0);
    // This test has no shared video; the bar of kind 1 comes from the direct call alone.
    ASSERT_NE(toolbar(1), nullptr);
    EXPECT_EQ(dynamic_cast<UiLib::CSliderUI*>(in(toolbar(1), L"sld_speaker"))->GetValue(), 0);
    EXPECT_TRUE(shows_in(toolbar(1), L"btn_volume_disable"));
    EXPECT_FALSE(shows_in(toolbar(1), L"btn_volume_enable"));
}

TEST_F(VideoToolbarTest, SharingThePreviewInARoomAsksThenMakesItTheRoomsSubjectAndClosingAPreviewKeepsTheShare) {
    uitest::TimerScale quick(0.001);  // the toast's two seconds
    open_logged_in();
    const int32_t room = enter_room();
    share_from_subject(room);
    window()->SetPanelVideoPreview(camera(L"cam-2"));
    // A new bar starts at 100, so finding 30 on the shared video's bar later proves that the value
    // was carried over.
    toolbar(0)->SetVolume(30);
    ASSERT_TRUE(click_in(toolbar(0), L"btn_share"));
    EXPECT_EQ(toolkit_count(language(L"msgbox_text_set_share_video")), 1);
    EXPECT_EQ(toolbar(0), nullptr);
    EXPECT_EQ(video(0), nullptr);
    ASSERT_NE(video(1), nullptr);
    EXPECT_EQ(video(1)->serial(), L"cam-2");
    // One video, not two: cam-2 has taken the place of s1.
    EXPECT_EQ(manager_.RtmpVideoCount(), 1);
    ASSERT_NE(toolbar(1), nullptr);
    EXPECT_EQ(toolbar(1)->GetVolume(), 30) << "the preview's volume goes with it";
    // The server learns of the new subject after the click has returned, so it is polled. User
    // 1001 in place of 1002 shows that the sharer changed along with the video.
    ASSERT_TRUE(uitest::pump_until([&] { return room_subject().find("cam-2") != std::string::npos; }));
    EXPECT_NE(room_subject().find(R"("userId":"1001")"), std::string::npos) << room_subject();

    window()->SetPanelVideoPreview(camera(L"cam-3"));
    ASSERT_EQ(manager_.RtmpVideoCount(), 2);
    ASSERT_TRUE(click_in(toolbar(0), L"btn_close"));
    EXPECT_EQ(toolbar(0), nullptr);
    EXPECT_EQ(video(0), nullptr);
    ASSERT_NE(video(1), nullptr);
    EXPECT_EQ(video(1)->serial(), L"cam-2");
    ASSERT_NE(window()->GetPanelVideo(), nullptr) << "the shared video plays on";
    EXPECT_EQ(video(1)->rect().left, pos_of(L"layout_panel").left + 2) << "alone again: the whole width";
}

TEST_F(VideoToolbarTest, OutsideARoomSharingStartsAtOnceAndClosingTheLastVideoClosesThePanel) {
    uitest::TimerScale quick(0.001);  // the toast's two seconds
    open_logged_in();
    window()->SetPanelVideoPreview(camera(L"cam-2"));
    ASSERT_TRUE(click_in(toolbar(0), L"btn_share"));
    EXPECT_EQ(toolkit_count(language(L"msgbox_text_set_share_video")), 0);
    ASSERT_NE(video(1), nullptr);
    EXPECT_EQ(video(1)->serial(), L"cam-2");

    window()->SetPanelVideoPreview(camera(L"cam-3"));
    // Taking the shared video away through the manager leaves the preview as the last one, so
    // closing it must also close the panel.
    manager_.RemoveRtmpVideo(1);
    ASSERT_TRUE(click_in(toolbar(0), L"btn_close"));
    EXPECT_EQ(manager_.RtmpVideoCount(), 0);
    EXPECT_EQ(window()->GetPanelVideo(), nullptr);
    EXPECT_FALSE(shows(L"layout_toolbars"));
    EXPECT_FALSE(shows(L"panel_background")) << "the background does not come back";
}

TEST_F(VideoToolbarTest, InvitingWithALonePreviewSharesItAndCarriesItsSnapshot) {
    open_logged_in();
    window()->SetPanelVideoPreview(camera(L"cam-5"));
    picker_.chosen = {L"1002"};
    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btn_add_member"));
    EXPECT_EQ(toolkit_count(language(L"msgbox_text_no_share_video")), 0);
    ASSERT_NE(video(1), nullptr);
    EXPECT_EQ(video(1)->serial(), L"cam-5");
    EXPECT_EQ(video(0), nullptr);
    ASSERT_EQ(chat_.commands.size(), 1u);
    EXPECT_NE(chat_.commands[0].find(L"'http://pic/cam-5.png' 0"), std::wstring::npos) << chat_.commands[0];
    // The subject is read without a further wait, so the room must already have it when the click
    // returns.
    EXPECT_NE(room_subject().find("cam-5"), std::string::npos) << "the room is made with the video's subject";
}

}  // namespace
