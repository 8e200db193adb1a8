// The share-desktop dialog offscreen on the engine's real screen capture: the defaults from the
// settings, the texts' checks, the audio box and its slider, and a share whose capture fails
// (no screen here, or nothing listening) coming back to the idle state with its message.
#include "share_desktop_fixture.h"

namespace {

using namespace conf_window_fixture;
using namespace qel::meetroom;

TEST(SharePublishUrl, TheServerSettingGivesTheHlsApplicationOnItsPortOr10085) {
    EXPECT_EQ(share_publish_url(L"media.example"), L"rtmp://media.example:10085/hls");
    EXPECT_EQ(share_publish_url(L"127.0.0.1:18646"), L"rtmp://127.0.0.1:18646/hls");
    EXPECT_EQ(share_publish_url(L""), L"");
}

TEST_F(ShareDesktopTest, BlankTextsStartNothingAndTheAudioBoxSwitchesTheSlider) {
    DlgShareDesktop& dialog = open_dialog(L"127.0.0.1:18646", L"");
    EXPECT_EQ(DlgShareDesktop::Show({}), &dialog) << "one dialog";
    EXPECT_EQ(control(dialog, L"edit_rtmp_url")->GetText().str(), L"rtmp://127.0.0.1:18646/hls");
    EXPECT_FALSE(control(dialog, L"sld_volume")->IsEnabled());

    ASSERT_TRUE(uitest::click(dialog, dialog.GetPaintManager(), L"btn_start"));
    EXPECT_EQ(tips(dialog), language(L"share_desktop_err_stream_empty"));
    control(dialog, L"edit_rtmp_url")->SetText(L"   ");
    control(dialog, L"edit_rtmp_stream")->SetText(L"key");
    ASSERT_TRUE(uitest::click(dialog, dialog.GetPaintManager(), L"btn_start"));
    EXPECT_EQ(tips(dialog), language(L"share_desktop_err_url_empty"));
    EXPECT_FALSE(dialog.running());
    EXPECT_TRUE(shows_in(dialog, L"btn_start"));

    ASSERT_TRUE(uitest::click(dialog, dialog.GetPaintManager(), L"check_open_audio"));
    EXPECT_TRUE(control(dialog, L"sld_volume")->IsEnabled());
    ASSERT_TRUE(uitest::click(dialog, dialog.GetPaintManager(), L"check_open_audio"));
    EXPECT_FALSE(control(dialog, L"sld_volume")->IsEnabled());
}

TEST_F(ShareDesktopTest, AShareWhoseCaptureFailsShowsTheFailureAndStartAgain) {
    // Nothing listens on port 1 (and offscreen there is no screen): the capture reports an error.
    DlgShareDesktop& dialog = open_dialog(L"127.0.0.1:1", L"  stream-key  ");
    ASSERT_TRUE(uitest::click(dialog, dialog.GetPaintManager(), L"btn_start"));
    EXPECT_TRUE(dialog.running());
    EXPECT_EQ(tips(dialog), language(L"share_desktop_running"));
    EXPECT_FALSE(shows_in(dialog, L"btn_start"));
    EXPECT_FALSE(control(dialog, L"check_open_audio")->IsEnabled());
    ASSERT_TRUE(uitest::pump_until([&] { return !dialog.running(); }));
    EXPECT_EQ(tips(dialog), language(L"share_desktop_err_fail"));
    EXPECT_TRUE(shows_in(dialog, L"btn_start"));
    EXPECT_FALSE(shows_in(dialog, L"btn_stop"));
    EXPECT_TRUE(control(dialog, L"check_open_audio")->IsEnabled());
    EXPECT_EQ(log_->count(L"DlgShareDesktop::OnEventScreenCaptureErr(): err["), 1);

    // Started again and closed meanwhile: the window goes, and the share with it.
    ASSERT_TRUE(uitest::click(dialog, dialog.GetPaintManager(), L"btn_start"));
    ASSERT_TRUE(uitest::click(dialog, dialog.GetPaintManager(), L"btnSysClose"));
    EXPECT_TRUE(uitest::pump_until([] { return DlgShareDesktop::Current() == nullptr; }));
}

}  // namespace
