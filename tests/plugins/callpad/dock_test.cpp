// The call docks: their placement and slide-in by the screen and the task bar, the dock manager's
// rows and show-all, and the dock window's keys, buttons and face over the registered plug-in.

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "callpad_events.h"
#include "dlg_dock.h"
#include "dock_placement.h"
#include "face_image.h"
#include "interface/istr.h"
#include "interface/sound_card_interface.h"
#include "plugin_fixture.h"
#include "uilib/message_box.h"
#include "uilib/process_windows.h"
#include "uilib/screen.h"
#include "uilib/window_geometry.h"
#include "uitest/ui_driver.h"

namespace qel::callpad {
namespace {

TEST(CallpadDockPlacement, TheRightEndAndTheSlideStopAtTheTaskBarsSide) {
    struct bar_case {
        UiLib::RECT bar;
        int right_end;
    };
    for (const bar_case c : {bar_case{{0, 1040, 1920, 1080}, 1920 - 16},   // bottom
                             {{1860, 0, 1920, 1080}, 1920 - 60 - 16},      // right edge
                             {{0, 0, 60, 1080}, 1920 - 16},                // left edge
                             {{0, 0, 1920, 40}, 1920 - 16}}) {             // top
        EXPECT_EQ(dock_right_end(1920, 1080, c.bar), c.right_end);
        const int target = c.right_end - dock_size::width;
        // The first step puts the dock beyond the screen's edge, then 20 pixels a tick to the target.
        std::vector<int> steps;
        for (int x = 0, next; (next = dock_slide_step(x, target, 1920)) >= 0; x = next) {
            steps.push_back(next);
            ASSERT_LT(steps.size(), 200u);
        }
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.front(), 1920);
        EXPECT_EQ(steps.back(), target) << "it stops exactly at the target";
        EXPECT_EQ(steps[1], 1900);
    }
    EXPECT_EQ(dock_row_top(1080, 0), 360);
    EXPECT_EQ(dock_row_top(1080, 1), 360 + 110 + 10);
    EXPECT_EQ(dock_row_top(1080, 2), 360 + 2 * 110 + 10) << "rows of H, and 10 once";
}

TEST(CallpadDockPlacement, AFacePathCannotAddAttributesToItsImage) {
    struct face_case {
        const wchar_t* file;
        const wchar_t* image;
    };
    for (const face_case c : {face_case{L"/f/a.png", L"file='/f/a.png' zoomalg='bilinear'"},
                              {L"/f/o'brien.png", L"file=\"/f/o'brien.png\" zoomalg='bilinear'"},
                              {L"/f/x' mask='#FF000000", L"file=\"/f/x' mask='#FF000000\" zoomalg='bilinear'"},
                              {L"/f/a'\"b.png", L"file='d.png' zoomalg='bilinear'"},
                              {L"", L"file='d.png' zoomalg='bilinear'"}})
        EXPECT_EQ(face_image_text(c.file, L"d.png"), c.image) << std::wstring(c.file).size();
}

class CallpadDock : public plugin_fixture {
protected:
    void SetUp() override {
        plugin_fixture::SetUp();
        UiLib::SetScreenGeometry(UiLib::RECT{0, 0, 1920, 1080}, UiLib::RECT{0, 0, 1920, 1040});
        start_plugin();
        for (const int32_t id : {EVT_PHONE_HANGUP_VOICE, EVT_PHONE_HANGUP_VIDEO, EVT_PHONE_BRING_TO_FRONT}) {
            handlers_.push_back(std::make_unique<UiLib::EventHandler>([this](UiLib::EventArgs& args) {
                const bool posted = args.id != EVT_PHONE_BRING_TO_FRONT;
                auto* text = reinterpret_cast<kx::istr*>(posted ? args.wParam : uintptr_t(args.lParam));
                seen_.push_back(std::to_wstring(args.id) + L" " + text->c_str() + L" " +
                                std::to_wstring(posted ? args.lParam : intptr_t(args.wParam)));
            }));
            plugin_->events().RegisterEvent(UiLib::UINT(id), handlers_.back().get());
            ids_.push_back(id);
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < handlers_.size(); ++i) plugin_->events().RemoveEvent(UiLib::UINT(ids_[i]), handlers_[i].get());
        UiLib::MessageBoxW::SetUnattendedAnswer(-1);
        plugin_fixture::TearDown();
        UiLib::ClearScreenGeometry();
    }
    session_info& add(const wchar_t* number, int32_t media, int32_t direction) {
        auto session = plugin_->sessions()->make_session();
        session->number = session->dialled_number = number;
        session->media = media;
        session->direction = direction;
        session->line = 91;
        session_info& added = *session;
        EXPECT_TRUE(plugin_->sessions()->add_session(std::move(session)));
        return added;
    }
    UiLib::RECT frame(dlg_dock& dock) {
        UiLib::RECT rc{};
        UiLib::GetWindowRect(dock.GetHWND(), &rc);
        return rc;
    }
    std::wstring text_of(dlg_dock& dock, const wchar_t* name) {
        return dock.GetPaintManager().FindControl(name)->GetText().str();
    }
    static bool visible(dlg_dock& dock) { return UiLib::IsWindowVisible(dock.GetHWND()); }
    bool shows(dlg_dock& dock, const wchar_t* name) { return dock.GetPaintManager().FindControl(name)->IsVisible(); }
    void key(dlg_dock& dock, UiLib::WPARAM vk) { dock.SendMessage(UiLib::WM_KEYDOWN, vk, 0); }
    bool gone(const std::wstring& number) {
        return uitest::pump_until([&] { return plugin_->docks().find_dock(number) == nullptr; });
    }

    std::vector<std::unique_ptr<UiLib::EventHandler>> handlers_;
    std::vector<int32_t> ids_;
    std::vector<std::wstring> seen_;
};

TEST_F(CallpadDock, AnIncomingVideoCallSlidesInItsDockAndASecondRingReusesIt) {
    // The slide's ticks are the test's own: its timer, stretched to minutes, never ticks while the
    // events are pumped, however slowly the machine runs.
    const uitest::TimerScale held(3000);
    session_info& call = add(L"2001", media_video, direction_in);
    call.name = L"张三";
    for (int round = 0; round < 2; ++round) {
        plugin_->post_number(EVT_PHONE_VIDEO_INCOMING, L"2001");
        ASSERT_TRUE(uitest::pump_until([&] { return plugin_->docks().find_dock(L"2001") != nullptr; }));
        ASSERT_TRUE(posted_events_handled());
    }
    EXPECT_EQ(plugin_->docks().dock_count(), 1u) << "no second window";
    dlg_dock& dock = *plugin_->docks().find_dock(L"2001");
    EXPECT_EQ(text_of(dock, L"lbl_name"), L"张三");
    EXPECT_EQ(text_of(dock, L"lbl_title"), plugin_->language(L"callpad", L"video_callin"));
    EXPECT_FALSE(text_of(dock, L"lbl_title").empty());
    EXPECT_EQ(frame(dock).top, 1080 / 3);
    std::vector<int> lefts;
    while (uitest::fire_timer(dock, dlg_dock::slide_timer_id)) {
        lefts.push_back(frame(dock).left);
        ASSERT_LT(lefts.size(), 200u);
    }
    ASSERT_GE(lefts.size(), 2u);
    EXPECT_EQ(lefts.front(), 1920) << "from beyond the screen's edge";
    EXPECT_EQ(lefts.back(), 1920 - 16 - 340) << "task bar at the bottom";
    EXPECT_TRUE(visible(dock));

    // The dock placed next is a row lower.
    dlg_dock* second = plugin_->docks().get_dock(L"2002");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(frame(*second).top, 1080 / 3 + 110 + 10);
    EXPECT_FALSE(visible(*second)) << "docks start hidden";
    plugin_->events().SendEvent(EVT_PHONE_SHOW_DOCKS, 0, 1);
    EXPECT_TRUE(visible(*second));
    plugin_->events().SendEvent(EVT_PHONE_SHOW_DOCKS, 0, 0);
    EXPECT_FALSE(visible(*second));
    EXPECT_FALSE(visible(dock));
}

TEST_F(CallpadDock, EscapeAsksBeforeHangingUpAndEnterAnswersOnlyARingingIncomingCall) {
    add(L"3001", media_voice, direction_in);
    dlg_dock& dock = *plugin_->docks().get_dock(L"3001");
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_SECOND);
    key(dock, 0x1B);
    ASSERT_TRUE(posted_events_handled()) << "a hang-up the key requested has been handled";
    EXPECT_NE(plugin_->docks().find_dock(L"3001"), nullptr) << "No leaves dock and call";
    EXPECT_TRUE(seen_.empty());

    key(dock, 0x0D);
    EXPECT_TRUE(logged(L"session_manager::answer(): faile, phone[")) << "the ringing call's line is answered";

    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
    key(dock, 0x1B);
    ASSERT_TRUE(gone(L"3001"));
    ASSERT_TRUE(uitest::pump_until([&] { return !seen_.empty(); }));
    EXPECT_EQ(seen_, std::vector<std::wstring>{L"23934 3001 1"}) << "hang up voice, the dock closing itself";

    // An outgoing call's dock: Enter does nothing; a double click brings the phone window.
    add(L"3002", media_video, direction_out);
    dlg_dock& outgoing = *plugin_->docks().get_dock(L"3002");
    const int answers = data_.log->count(L"session_manager::answer()");
    key(outgoing, 0x0D);
    EXPECT_EQ(data_.log->count(L"session_manager::answer()"), answers);
    seen_.clear();
    outgoing.SendMessage(UiLib::WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_EQ(seen_, std::vector<std::wstring>{L"23948 3002 2"});

    // Without a session Escape closes at once.
    plugin_->sessions()->clear_sessions();
    seen_.clear();
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_SECOND);
    key(outgoing, 0x1B);
    EXPECT_TRUE(gone(L"3002"));
    EXPECT_TRUE(seen_.empty());
}

TEST_F(CallpadDock, TheMuteButtonsReachTheSoundCardAndTheHangUpButtonClosesTheDock) {
    add(L"4001", media_video, direction_out);
    dlg_dock& dock = *plugin_->docks().get_dock(L"4001");
    dock.ShowWindow(true, false);
    sound::isound_card_svc* sound = plugin_->sound();
    ASSERT_NE(sound, nullptr);
    ASSERT_TRUE(uitest::click(dock, dock.GetPaintManager(), L"btn_mic"));
    EXPECT_NE(sound->get_mute_a(0), 0);
    EXPECT_TRUE(shows(dock, L"btn_mic_mute"));
    EXPECT_FALSE(shows(dock, L"btn_mic"));
    ASSERT_TRUE(uitest::click(dock, dock.GetPaintManager(), L"btn_mic_mute"));
    EXPECT_EQ(sound->get_mute_a(0), 0);
    ASSERT_TRUE(uitest::click(dock, dock.GetPaintManager(), L"btn_speaker"));
    EXPECT_NE(sound->get_mute_b(0), 0);
    ASSERT_TRUE(uitest::click(dock, dock.GetPaintManager(), L"btn_speaker_mute"));
    EXPECT_EQ(sound->get_mute_b(0), 0);

    dock.select_buttons(0);
    ASSERT_TRUE(uitest::click(dock, dock.GetPaintManager(), L"btn_hangup"));
    EXPECT_TRUE(gone(L"4001"));
    ASSERT_TRUE(uitest::pump_until([&] { return !seen_.empty(); }));
    EXPECT_EQ(seen_, std::vector<std::wstring>{L"23943 4001 1"});
}

TEST_F(CallpadDock, AConferenceNumberShowsTheConferenceNameAndPicture) {
    data_.set_url(L"qel_audioconference_caller_id", L"8001,8002");
    dlg_dock& dock = *plugin_->docks().get_dock(L"8002");
    dock.set_name(L"某人");
    dock.set_face(L"/faces/a.png");
    EXPECT_EQ(text_of(dock, L"lbl_name"), plugin_->language(L"callpad", L"conference"));
    EXPECT_EQ(dock.GetPaintManager().FindControl(L"lbl_face")->GetBkImage().str(),
              L"file='callpad/ico/conference_100x100.png' zoomalg='bilinear'");
    data_.set_url(L"qel_audioconference_caller_id", L"");
}

}  // namespace
}  // namespace qel::callpad
