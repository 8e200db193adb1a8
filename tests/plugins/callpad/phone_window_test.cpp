// The phone window over the registered plug-in (the local service's kamailio): icallpad opens it
// and dials, the dial pad's keys and tips, the call limits and their message boxes, hanging up
// and closing with calls, the docks on deactivation, and registration lost ending every call.

#include "phone_window_fixture.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "peers/pulse_peer.h"
#include "sndio/local_backend.h"
#include "sndio/wav_io.h"
#include "test_folders.h"

namespace qel::callpad {
namespace {

TEST_F(CallpadPhoneWindow, VoiceCallOpensTheWindowAndDialsThroughTheRegistrar) {
    register_callees();
    callpad_->voice_call(L"1000");
    ASSERT_NE(plugin_->phone_window(), nullptr);
    EXPECT_TRUE(UiLib::IsWindowVisible(window().GetHWND()));
    ASSERT_TRUE(uitest::pump_until([&] { return dials() == 1; }));
    EXPECT_TRUE(logged(L"session_manager::dial(): ok, phone[4]"));
    session_info* call = plugin_->sessions()->find_session(L"1000");
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->direction, direction_out);
    EXPECT_EQ(call->name, plugin_->language(L"callpad", L"stranger"));
    EXPECT_EQ(window().current_page(), 1);
    voice_session_panel* voice = window().right_panel()->voice_session();
    ASSERT_NE(voice, nullptr);
    ASSERT_EQ(voice->tiles().size(), 1u);
    EXPECT_EQ(voice->tiles()[0]->get_number(), L"1000");
    EXPECT_EQ(voice->tiles()[0]->get_state(), 0);
    EXPECT_EQ(button_page(), 2) << "one call";
    EXPECT_EQ(voice->duration_text(), plugin_->language(L"callpad", L"call_out_ringing"));
    EXPECT_EQ(entry_status(1), plugin_->language(L"callpad", L"call_out"));
    ASSERT_NE(plugin_->docks().find_dock(L"1000"), nullptr) << "an outgoing call's dock, hidden";
    EXPECT_FALSE(UiLib::IsWindowVisible(plugin_->docks().find_dock(L"1000")->GetHWND()));

    // Hanging up the only call: the record, the list cleared, the page dropped, the hang-up tone.
    plugin_->post_number(EVT_PHONE_HANGUP_VOICE, L"1000");
    ASSERT_TRUE(uitest::pump_until([&] { return plugin_->sessions()->session_count() == 0; }));
    EXPECT_TRUE(logged(L"click hangup voice, do hangup [4]"));
    EXPECT_EQ(plugin_->docks().find_dock(L"1000"), nullptr);
    EXPECT_EQ(window().right_panel()->voice_session(), nullptr) << "the voice page dropped";
    EXPECT_EQ(entry_status(1), L"-") << "the entry of the call in progress went";
}

TEST_F(CallpadPhoneWindow, TheDialPadTakesKeysWithTheirTonesAndRefusesEmptyAndOwnNumbers) {
    dlg_wrapper& phone = window();
    ASSERT_NE(phone.right_panel()->dial_pad(), nullptr);
    edit().SetFocus();
    uitest::type_text(phone, L"12a*#b3");
    EXPECT_EQ(edit().GetText().str(), L"12*#3") << "letters dropped";
    const std::vector<std::string> tones = {"dial1.wav", "dial2.wav", "dial10.wav", "dial11.wav", "dial3.wav"};
    const auto requests = sound_sink_->requests();
    ASSERT_EQ(requests.size(), tones.size());
    for (size_t i = 0; i < tones.size(); ++i) EXPECT_TRUE(requests[i].file.ends_with("sound/" + tones[i])) << i;

    // Delete: the character before the caret; at the start nothing.
    ASSERT_TRUE(uitest::click(phone, phone.manager(), L"btn_dial_del"));
    EXPECT_EQ(edit().GetText().str(), L"12*#");
    edit().SetSel(0, 0);
    ASSERT_TRUE(uitest::click(phone, phone.manager(), L"btn_dial_del"));
    EXPECT_EQ(edit().GetText().str(), L"12*#");

    // A key button inserts at the caret and plays its tone.
    sound_sink_->clear();
    ASSERT_TRUE(uitest::click(phone, phone.manager(), L"dial_5"));
    EXPECT_EQ(edit().GetText().str(), L"512*#");
    EXPECT_EQ(sound_sink_->play_count("sound/dial5.wav"), 1);

    // Empty and own numbers: the tips; the tip goes with timer 102.
    edit().SetText(L"");
    ASSERT_TRUE(uitest::click(phone, phone.manager(), L"btn_dial_video"));
    auto* tip = phone.manager().FindControl(L"lbl_err_tip");
    EXPECT_TRUE(tip->IsVisible());
    EXPECT_EQ(tip->GetText().str(), plugin_->language(L"callpad", L"edit_phone_isempty_tip"));
    ASSERT_TRUE(uitest::fire_timer(phone, dlg_dial_panel::tip_timer_id));
    EXPECT_FALSE(tip->IsVisible());
    edit().SetText(L"007");
    ASSERT_TRUE(uitest::click(phone, phone.manager(), L"btn_dial_voice"));
    EXPECT_EQ(tip->GetText().str(), plugin_->language(L"callpad", L"edit_phone_is_me_tip"));
    ASSERT_TRUE(posted_events_handled()) << "a call the pad requested has been handled";
    EXPECT_EQ(dials(), 0);
}

// Without a line a call request says so on the dial pad and dials nothing: after the line was
// hung up, and after the registrar refused it.
TEST_F(CallpadPhoneWindow, WithoutALineACallRequestShowsTheTipOnTheDialPadAndDialsNothing) {
    register_callees();
    const std::pair<const char*, std::function<void()>> lost_lines[] = {
        {"hung up", [&] { ASSERT_TRUE(callpad_->un_register()); }},
        {"refused",
         [&] {
             ASSERT_TRUE(registrar_.set_password("7", "no-longer-the-token"));
             ASSERT_EQ(callpad_->register_user(), 0);
             ASSERT_TRUE(uitest::pump_until([&] { return logged(L"register sip ack failed!"); }, 10000));
         }},
    };
    for (const auto& [how, lose_line] : lost_lines) {
        SCOPED_TRACE(how);
        lose_line();
        for (const bool video : {false, true}) {
            video ? callpad_->video_call(L"1000") : callpad_->voice_call(L"1000");
            ASSERT_TRUE(posted_events_handled());
            auto* tip = window().manager().FindControl(L"lbl_err_tip");
            ASSERT_NE(tip, nullptr);
            EXPECT_TRUE(tip->IsVisible()) << video;
            EXPECT_EQ(tip->GetText().str(), plugin_->language(L"callpad", L"tips_un_register_sip")) << video;
            EXPECT_EQ(window().current_page(), 0) << "the dial pad shows it";
            EXPECT_EQ(dials(), 0);
            EXPECT_EQ(plugin_->sessions()->session_count(), 0u);
            ASSERT_TRUE(uitest::fire_timer(window(), dlg_dial_panel::tip_timer_id));
        }
    }
}

TEST_F(CallpadPhoneWindow, TheCallLimitsShowTheirBoxesAndDialNothing) {
    dlg_wrapper& phone = window();
    boxes();
    struct limit_case {
        std::vector<std::pair<int32_t, int32_t>> active;  // media, direction (calling)
        int32_t request;
        const wchar_t* box;
    };
    const std::vector<limit_case> cases = {
        {{{media_voice, direction_out}, {media_voice, direction_out}, {media_voice, direction_out}},
         EVT_PHONE_VOICE_CALL, L"msgbox_text_max_calling"},
        {{{media_voice, direction_out}}, EVT_PHONE_VIDEO_CALL, L"msgbox_text_has_voice_call"},
        {{{media_video, direction_out}}, EVT_PHONE_VOICE_CALL, L"msgbox_text_has_video_call"},
        {{{media_video, direction_out}}, EVT_PHONE_VIDEO_CALL, L"msgbox_text_has_video_call"},
        {{{media_voice, direction_in}}, EVT_PHONE_VOICE_CALL, L"msgbox_text_has_callin"},
    };
    for (const limit_case& c : cases) {
        int n = 0;
        for (const auto& [media, direction] : c.active)
            add((L"600" + std::to_wstring(n++)).c_str(), media, direction, state_calling);
        request(c.request, L"6100");
        EXPECT_TRUE(box_shows(c.box)) << std::wstring(c.box).size();
        EXPECT_EQ(plugin_->sessions()->find_session(L"6100"), nullptr);
        plugin_->sessions()->clear_sessions();
    }
    EXPECT_EQ(dials(), 0);
    EXPECT_EQ(data_.log->count(L"session_manager::video_call(): ok"), 0);

    // Numbers the window does not dial: letters, the own number; separators and "+" are dropped.
    request(EVT_PHONE_VOICE_CALL, L"12a4");
    request(EVT_PHONE_VOICE_CALL, L"7");
    EXPECT_EQ(dials(), 0);
    // (kamailio turns the number away at once: the dial is seen in the log, its session may be gone.)
    request(EVT_PHONE_VOICE_CALL, L"+86 10-12.34");
    EXPECT_TRUE(logged(L"session_manager::dial(): ok, phone[10]")) << "0086101234";
    plugin_->sessions()->clear_sessions();

    // A video call with nothing active is dialled with the video media.
    register_callees();
    request(EVT_PHONE_VIDEO_CALL, L"1000");
    session_info* video = plugin_->sessions()->find_session(L"1000");
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->video());
    EXPECT_TRUE(plugin_->sessions()->is_videomode(video->line)) << "media kind 3";
    EXPECT_EQ(phone.current_page(), 4);
}

TEST_F(CallpadPhoneWindow, ClosingWithCallsAsksAndYesHangsUpEveryCall) {
    register_callees();
    dlg_wrapper& phone = window();
    request(EVT_PHONE_VOICE_CALL, L"1000");
    request(EVT_PHONE_VOICE_CALL, L"1001");
    ASSERT_EQ(plugin_->sessions()->active_call_count(), 2);
    boxes();
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_SECOND);
    phone.SendMessage(UiLib::WM_SYSCOMMAND, UiLib::SC_CLOSE, 0);
    const std::vector<std::wstring> asked = boxes();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find(L" 2 "), std::wstring::npos) << "the tip with the count";
    EXPECT_EQ(plugin_->sessions()->active_call_count(), 2) << "No keeps both";
    EXPECT_TRUE(UiLib::IsWindow(phone.GetHWND()));

    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
    const UiLib::HWND handle = phone.GetHWND();
    phone.SendMessage(UiLib::WM_SYSCOMMAND, UiLib::SC_CLOSE, 0);
    ASSERT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }));
    boxes();
    EXPECT_EQ(plugin_->phone_window(), nullptr);
    EXPECT_EQ(plugin_->sessions()->session_count(), 0u);
    EXPECT_EQ(data_.log->count(L"click hangup voice, do hangup [4]"), 2);

    // Without calls the window closes at once; a close with code 0 only hides it.
    dlg_wrapper& again = window();
    again.SendMessage(UiLib::WM_CLOSE, 0, 0);
    EXPECT_TRUE(UiLib::IsWindow(again.GetHWND()));
    EXPECT_FALSE(UiLib::IsWindowVisible(again.GetHWND()));
    const UiLib::HWND second = again.GetHWND();
    again.SendMessage(UiLib::WM_SYSCOMMAND, UiLib::SC_CLOSE, 0);
    ASSERT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(second); }));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(CallpadPhoneWindow, DeactivationShowsTheDocksOfCallsInProgressAndActivationHidesThem) {
    register_callees();
    dlg_wrapper& phone = window();
    UiLib::SetCursorPos(5000, 5000);
    // (Qt's offscreen platform activates every window it shows, docks too: the answer to each
    // message is the first notice after it.)
    phone.SendMessage(UiLib::WM_ACTIVATE, UiLib::WA_INACTIVE, 0);
    ASSERT_TRUE(posted_events_handled());
    request(EVT_PHONE_VOICE_CALL, L"1000");
    ASSERT_EQ(plugin_->sessions()->active_call_count(), 1);
    for (const auto& [state, shown] : {std::pair{UiLib::WPARAM(UiLib::WA_INACTIVE), 1}, {UiLib::WPARAM(1), 0}}) {
        // A notice of the call window's own activation may still come in after the message:
        // the docks end in the message's state.
        const size_t before = docks_shown_.size();
        phone.SendMessage(UiLib::WM_ACTIVATE, state, 0);
        EXPECT_TRUE(uitest::pump_until([&] {
            return std::find(docks_shown_.begin() + std::ptrdiff_t(before), docks_shown_.end(), shown) !=
                   docks_shown_.end();
        })) << state;
        EXPECT_EQ(docks_shown_.back(), shown) << state;
    }
}

TEST_F(CallpadPhoneWindow, TheFirstDeactivationNeverShowsTheDocks) {
    dlg_wrapper& phone = window();
    add(L"5001", media_voice, direction_out, state_talking);
    UiLib::SetCursorPos(5000, 5000);
    phone.SendMessage(UiLib::WM_ACTIVATE, UiLib::WA_INACTIVE, 0);
    ASSERT_TRUE(posted_events_handled()) << "a request to show the docks has been handled";
    EXPECT_EQ(std::count(docks_shown_.begin(), docks_shown_.end(), 1), 0);
    phone.SendMessage(UiLib::WM_ACTIVATE, UiLib::WA_INACTIVE, 0);
    EXPECT_TRUE(uitest::pump_until([&] { return std::count(docks_shown_.begin(), docks_shown_.end(), 1) == 1; }))
        << "the next one does";
}

TEST_F(CallpadPhoneWindow, AnIncomingCallRingsInItsDockIsAnsweredThereAndEndsWithThePeersBye) {
    register_callees();
    set_answer_mode(0);
    const uint32_t call = callees_.dial(callee_lines_[0], "7", 1);
    ASSERT_NE(call, 0u);
    ASSERT_TRUE(uitest::pump_until([&] { return plugin_->docks().find_dock(L"1000") != nullptr; }, 5000));
    dlg_dock& dock = *plugin_->docks().find_dock(L"1000");
    EXPECT_FALSE(UiLib::IsWindowVisible(window().GetHWND())) << "only the dock is seen";
    EXPECT_EQ(dock.GetPaintManager().FindControl(L"lbl_title")->GetText().str(),
              plugin_->language(L"callpad", L"voice_callin"));
    ASSERT_TRUE(uitest::fire_timer(dock, dlg_dock::slide_timer_id));
    EXPECT_TRUE(UiLib::IsWindowVisible(dock.GetHWND())) << "it slides in at once";
    EXPECT_EQ(button_page(), 1) << "ringing in";
    EXPECT_EQ(entry_status(1), plugin_->language(L"callpad", L"call_in"));

    ASSERT_TRUE(uitest::click(dock, dock.GetPaintManager(), L"btn_pickup"));
    ASSERT_TRUE(uitest::pump_until([&] {
        session_info* session = plugin_->sessions()->find_session(L"1000");
        return session && session->state == state_talking;
    }, 5000));
    ASSERT_TRUE(callee_event(4)) << "the caller sees the call connected";
    ASSERT_TRUE(uitest::pump_until([&] { return uitest::fire_timer(window(), dlg_wrapper::voice_timer_id); }));
    ASSERT_NE(window().right_panel()->voice_session(), nullptr);
    EXPECT_EQ(window().right_panel()->voice_session()->duration_text().size(), 5u) << "MM:SS";

    ASSERT_TRUE(callees_.hangup(call));
    ASSERT_TRUE(uitest::pump_until([&] { return plugin_->sessions()->session_count() == 0; }, 5000));
    EXPECT_TRUE(uitest::pump_until([&] { return plugin_->docks().find_dock(L"1000") == nullptr; }));
    EXPECT_FALSE(uitest::fire_timer(window(), dlg_wrapper::voice_timer_id)) << "timer 100 stopped";
}

TEST_F(CallpadPhoneWindow, AnswerModeOnePicksUpAtOnce) {
    register_callees();
    set_answer_mode(1);
    ASSERT_NE(callees_.dial(callee_lines_[1], "7", 1), 0u);
    EXPECT_TRUE(callee_event(4)) << "answered without a click";
    EXPECT_TRUE(uitest::pump_until([&] {
        session_info* session = plugin_->sessions()->find_session(L"1001");
        return session && session->state == state_talking;
    }, 5000));
    set_answer_mode(0);
}

TEST_F(CallpadPhoneWindow, LosingTheRegistrationEndsEveryCall) {
    register_callees();
    window();
    request(EVT_PHONE_VOICE_CALL, L"1000");
    request(EVT_PHONE_VOICE_CALL, L"1001");
    ASSERT_EQ(plugin_->sessions()->active_call_count(), 2);
    plugin_->events().PostEvent(EVT_PHONE_VOIP_OFFLINE);
    ASSERT_TRUE(uitest::pump_until([&] { return plugin_->sessions()->session_count() == 0; }));
    EXPECT_EQ(data_.log->count(L"click hangup voice, do hangup [4]"), 2);
    EXPECT_EQ(plugin_->docks().dock_count(), 0u);
}

// A party whose call ended while another call goes on can be called again: its ended session
// and tile take the new call, as the tile's "call again" offers.
TEST_F(CallpadPhoneWindow, APartyWhoseCallEndedIsCalledAgainWhileAnotherCallGoesOn) {
    register_callees();
    window();
    request(EVT_PHONE_VOICE_CALL, L"1000");
    request(EVT_PHONE_VOICE_CALL, L"1001");
    request(EVT_PHONE_HANGUP_VOICE, L"1000");
    session_info* ended = plugin_->sessions()->find_session(L"1000");
    ASSERT_NE(ended, nullptr);
    ASSERT_FALSE(ended->active());
    const uint32_t first_line = ended->line;

    request(EVT_PHONE_VOICE_CALL, L"1000");
    EXPECT_EQ(dials(), 3);
    session_info* again = plugin_->sessions()->find_session(L"1000");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->active());
    EXPECT_NE(again->line, first_line);
    EXPECT_EQ(plugin_->sessions()->session_count(), 2u) << "the ended session took the call";
    EXPECT_EQ(plugin_->sessions()->active_call_count(), 2);
    voice_session_panel* voice = window().right_panel()->voice_session();
    ASSERT_NE(voice, nullptr);
    ASSERT_EQ(voice->tiles().size(), 2u);
    EXPECT_EQ(voice->tiles()[0]->get_number(), L"1000");
    EXPECT_EQ(voice->tiles()[0]->get_state(), 0) << "calling again";
}


// A microphone that cannot be opened (the file device's recording is missing): a voice call
// still connects, and the phone window says that a sound device is missing.
class CallpadWithoutMicrophone : public CallpadVideoWindow {
protected:
    // Before the fixture's play libraries are made, which may open their sound layer then.
    static void SetUpTestSuite() {
        setenv("QEL_SOUND", "file", 1);
        setenv("QEL_SOUND_IN", "/nonexistent/microphone.wav", 1);
        setenv("QEL_SOUND_OUT", "/dev/null", 1);
    }
    static void TearDownTestSuite() {
        unsetenv("QEL_SOUND_IN");
        unsetenv("QEL_SOUND_OUT");
    }
    void SetUp() override {
        sound_backend_ = "file";
        CallpadVideoWindow::SetUp();
    }
};

TEST_F(CallpadWithoutMicrophone, AVoiceCallConnectsAndTheWindowSaysTheDeviceIsMissing) {
    register_callees();
    boxes();
    callpad_->voice_call(L"1000");
    sipua::sip_event event{};
    uint32_t call = 0;
    ASSERT_TRUE(uitest::pump_until([&] {
        if (call == 0 && callees_.get_event(&event, 10) && event.kind == 2) call = uint32_t(event.handle);
        return call != 0;
    }));
    ASSERT_TRUE(callees_.answer(call));
    ASSERT_TRUE(uitest::pump_until([&] {
        session_info* session = plugin_->sessions()->find_session(L"1000");
        return session && session->state == state_talking;
    }, 5000));
    ASSERT_TRUE(posted_events_handled());
    EXPECT_TRUE(box_shows(L"msgbox_text_no_sound_device"));
    EXPECT_EQ(window().current_page(), 1) << "the call goes on";
}

// An incoming call turned down with its ringing dock's reject button, by video and by voice, the
// phone window never opened before: the caller's agent sees the call refused as busy (486), the
// session goes and so does the dock. (A video call rang in its dock alone: the request to hang up
// found no phone window to take it, and the caller heard the call ring until it gave up.)
TEST_F(CallpadVideoWindow, AnIncomingCallRejectedAtItsRingingDockIsRefusedAsBusy) {
    register_callees();
    set_answer_mode(0);
    for (const int media : {3, 1}) {
        SCOPED_TRACE(media);
        const uint32_t call = callees_.dial(callee_lines_[0], "7", media);
        ASSERT_NE(call, 0u);
        ASSERT_TRUE(uitest::pump_until([&] { return plugin_->docks().find_dock(L"1000") != nullptr; }, 5000));
        dlg_dock& dock = *plugin_->docks().find_dock(L"1000");
        ASSERT_TRUE(uitest::fire_timer(dock, dlg_dock::slide_timer_id));
        ASSERT_TRUE(uitest::click(dock, dock.GetPaintManager(), L"btn_reject"));
        sipua::sip_event event{};
        bool ended = false;
        ASSERT_TRUE(uitest::pump_until([&] {
            return ended = ended || (callees_.get_event(&event, 10) && event.kind == 5 && uint32_t(event.handle) == call);
        }, 15000)) << "the caller's call ended";
        int32_t reason = 0;
        ASSERT_TRUE(callees_.get_session_value(call, &reason));
        EXPECT_EQ(reason, 2) << "refused as busy, not left to ring";
        EXPECT_TRUE(uitest::pump_until([&] { return plugin_->sessions()->session_count() == 0; }));
        EXPECT_TRUE(uitest::pump_until([&] { return plugin_->docks().find_dock(L"1000") == nullptr; }));
        ASSERT_TRUE(callees_.hangup(call));
    }
}

// A video call to a conference caller id shows the conference on the peer's card, not a person.
TEST_F(CallpadVideoWindow, AVideoCallToAConferenceIdShowsTheConferenceOnThePeersCard) {
    register_callees();
    data_.set_url(L"qel_audioconference_caller_id", L"1000");
    callpad_->video_call(L"1000");
    ASSERT_TRUE(uitest::pump_until([&] { return window().current_page() == 4; }));
    ASSERT_NE(window().video_peer(), nullptr);
    EXPECT_EQ(page_control(*window().video_peer(), L"lbl_name")->GetText().str(),
              plugin_->language(L"callpad", L"conference"));
    EXPECT_EQ(page_control(*window().video_peer(), L"layout_face")->GetBkImage().str(),
              L"file='callpad/ico/conference_128x128.png' zoomalg='bilinear'");
    data_.set_url(L"qel_audioconference_caller_id", L"");
}

TEST_F(CallpadVideoWindow, AVideoCallShowsThePeersBarsAndTheOwnCameraAndTheToolbarOrThePeerEndsIt) {
    register_callees();
    callpad_->video_call(L"1000");
    ASSERT_NE(plugin_->phone_window(), nullptr);
    ASSERT_TRUE(uitest::pump_until([&] { return window().current_page() == 4; }));
    EXPECT_TRUE(window().manager().FindControl(L"video_view")->IsVisible());
    ASSERT_NE(window().video_toolbar(), nullptr);
    ASSERT_NE(window().video_status(), nullptr);
    EXPECT_EQ(playlib::video_render_impl::live_count(), 2) << "the self view and the peer";
    // The peer's card while it rings; a face path holding a quote cannot add attributes.
    ASSERT_NE(window().video_peer(), nullptr);
    EXPECT_TRUE(window().manager().FindControl(L"video_peer_card")->IsVisible());
    EXPECT_EQ(page_control(*window().video_peer(), L"lbl_name")->GetText().str(),
              plugin_->language(L"callpad", L"stranger"));
    window().video_peer()->set_face(L"/faces/o'neil.png");
    EXPECT_EQ(page_control(*window().video_peer(), L"layout_face")->GetBkImage().str(),
              L"file=\"/faces/o'neil.png\" zoomalg='bilinear'");
    ASSERT_NE(answer_with_camera(), 0u);
    ASSERT_TRUE(uitest::pump_until([&] {
        session_info* session = plugin_->sessions()->find_session(L"1000");
        return session && session->state == state_talking;
    }, 5000));
    auto* stats = static_cast<sipua::if_rtp_stat*>(api_.get_stream_stats(plugin_->sessions()->talking_video_session()->line)
                                                       ->query(sipua::rtp_stat_query_id));
    ASSERT_NE(stats, nullptr);
    auto* media = dynamic_cast<sipua::rtp_session_impl*>(api_.get_stream_stats(plugin_->sessions()->talking_video_session()->line));
    ASSERT_NE(media, nullptr);
    // The media thread takes the peer's description after the call's state changed.
    EXPECT_TRUE(uitest::pump_until([&] { return media->avs_mode(); })) << "QEL-AVS negotiated";

    EXPECT_TRUE(uitest::pump_until([&] { return !window().manager().FindControl(L"video_peer_card")->IsVisible(); }))
        << "gone once connected";

    // Layout 0: the peer over the whole video area, the own camera small at its bottom right.
    const video_rect area = window().dlg_video();
    EXPECT_EQ(area.left, 0) << "the call list is hidden";
    EXPECT_EQ(area.top, 66);
    const video_rect own = VideoManager::small_of(area);
    QImage image;
    const auto own_red = [&] {
        const QColor c = image.pixelColor((own.left + own.right) / 2, (own.top + own.bottom) / 2);
        return c.red() > 150 && c.green() < 100 && c.blue() < 100;
    };
    EXPECT_TRUE(uitest::pump_until([&] {
        image = uitest::grab(window());
        return bars_in(image, area) && own_red();
    }, 10000)) << "peer " << bars_in(image, area) << ", own " << own_red();
    image.save(test_folders::binary("/callpad_video_call.png"));

    // The status bar: the peer's name, the duration with hours, a signal picture.
    ASSERT_TRUE(uitest::fire_timer(window(), dlg_wrapper::video_timer_id));
    dlg_video_status& status = *window().video_status();
    EXPECT_EQ(page_control(status, L"lbl_name")->GetText().str(), plugin_->language(L"callpad", L"stranger"));
    EXPECT_EQ(page_control(status, L"lbl_duration")->GetText().str().size(), 8u) << "HH:MM:SS";
    EXPECT_GE(status.signal(), 0);
    EXPECT_LE(status.signal(), 5);
    auto* tab = dynamic_cast<UiLib::CTabLayoutUI*>(page_control(*window().video_toolbar(), L"tab_video_btn"));
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->GetCurSel(), 2) << "talking";

    // The speaker button's volume pop-up: the slider's values (0 too) reach the speaker, its
    // button mutes it and swaps the toolbar's buttons.
    UiLib::CControlUI* speaker = page_control(*window().video_toolbar(), L"btn_video_speaker");
    ASSERT_NE(speaker, nullptr);
    const auto open_volume = [&] {
        UiLib::TEventUI enter;
        enter.Type = UiLib::UIEVENT_MOUSEENTER;
        enter.pSender = speaker;
        speaker->Event(enter);
        EXPECT_TRUE(uitest::pump_until([] { return UiLib::FindWindow(L"SliderWindow") != nullptr; }));
        return static_cast<UiLib::WindowImplBase*>(UiLib::CWindowWnd::FromHandle(UiLib::FindWindow(L"SliderWindow")));
    };
    UiLib::WindowImplBase* slider = open_volume();
    ASSERT_NE(slider, nullptr);
    UiLib::CPaintManagerUI& pop_up = slider->GetPaintManager();
    for (const auto& [kind, value] : {std::pair{L"movevaluechanged", 35}, std::pair{L"valuechanged", 0}}) {
        pop_up.SendNotify(pop_up.FindControl(L"VolumeSlider"), kind, value, 0);
        EXPECT_EQ(plugin_->sound()->get_volume_b(1), value) << kind;
    }
    pop_up.SendNotify(pop_up.FindControl(L"btn_sld_speaker"), L"click");
    EXPECT_NE(plugin_->sound()->get_mute_b(1), 0);
    EXPECT_TRUE(page_control(*window().video_toolbar(), L"btn_video_speaker_mute")->IsVisible());
    EXPECT_FALSE(speaker->IsVisible());
    const UiLib::HWND pop_up_window = slider->GetHWND();
    slider->SendMessage(UiLib::WM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(pop_up_window); }));
    plugin_->sound()->set_mute_b(false);
    plugin_->sound()->set_volume_b(80);

    // The resolution menu: the current item in blue; a choice sets the button's text and the size
    // the peer's camera is asked for, which the AVS stream applies 3 s after the last change (a
    // fast clock here).
    dlg_video_toolbar& toolbar = *window().video_toolbar();
    ASSERT_TRUE(uitest::click(window(), window().manager(), L"btn_video_resolution"));
    ASSERT_NE(toolbar.open_menu(), nullptr);
    const auto label_colour = [&](const wchar_t* item) {
        UiLib::CControlUI* element = toolbar.open_menu()->GetPaintManager().FindControl(item);
        auto* label = element ? dynamic_cast<UiLib::CLabelUI*>(static_cast<UiLib::CContainerUI*>(element)->GetItemAt(0))
                              : nullptr;
        return label ? label->GetTextColor() : 0u;
    };
    EXPECT_EQ(label_colour(L"menu_resolution_hd"), dlg_video_toolbar::current_item_colour);
    EXPECT_NE(label_colour(L"menu_resolution_sd"), dlg_video_toolbar::current_item_colour);
    const auto peer_capture = [&] {
        auto* sent = static_cast<sipua::stream_stats_sender*>(callee_sender_->query(sipua::sender_statistics_id));
        return sent ? sent->resolution : 0u;
    };
    {
        FastClock fast(20);
        for (const auto& [item, key, size] : {std::tuple{L"menu_resolution_ld", L"resolution_LD", 352u << 16 | 288u},
                                              std::tuple{L"menu_resolution_hd", L"resolution_HD", 1280u << 16 | 720u}}) {
            toolbar.OnMenuItemClick(item);
            EXPECT_EQ(page_control(toolbar, L"btn_video_resolution")->GetText().str(), plugin_->language(L"callpad", key));
            EXPECT_TRUE(uitest::pump_until([&] { return peer_capture() == size; }, 10000))
                << std::hex << peer_capture() << " for " << size;
        }
    }
    toolbar.OnMenuItemClick(L"menu_screen_16X9");
    EXPECT_EQ(toolbar.screen_item(), L"menu_screen_16X9");

    // The split toggle shows while the cursor is in its hot zone, 16 pixels at the video's left
    // edge (23947 from moves over the video area); a click shows the call list (23946), the
    // pictures move with the area and the toggle hides; then it hides the list again.
    split_video& split = *window().video_split();
    EXPECT_FALSE(split.shown()) << "hidden until the cursor comes";
    const auto hover = [&](int x, int y) {
        UiLib::POINT at{x, y};
        UiLib::ClientToScreen(window().GetHWND(), &at);
        UiLib::SetCursorPos(at.x, at.y);
        uitest::mouse_at(window(), QEvent::MouseMove, UiLib::POINT{x, y});
        return split.shown();
    };
    for (const auto& [x, shown] : {std::pair{8, true}, {16, false}, {1, true}, {0, false}, {15, true}, {300, false}})
        EXPECT_EQ(hover(x, 300), shown) << x;
    EXPECT_TRUE(hover(8, 260));
    ASSERT_TRUE(uitest::click(window(), window().manager(), L"btn_split_right"));
    EXPECT_TRUE(window().manager().FindControl(L"left_panel")->IsVisible());
    EXPECT_EQ(window().dlg_video().left, 259);
    EXPECT_FALSE(split.shown()) << "hidden after the click";
    for (const auto& [x, shown] : {std::pair{266, true}, {300, false}, {259, true}, {274, false}})
        EXPECT_EQ(hover(x, 300), shown) << x;
    EXPECT_TRUE(hover(266, 260));
    ASSERT_TRUE(uitest::click(window(), window().manager(), L"btn_split_left"));
    EXPECT_FALSE(window().manager().FindControl(L"left_panel")->IsVisible());
    EXPECT_EQ(window().dlg_video().left, 0);

    // Full screen twice: the second entry replaces the first pair, the area's pair stays.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(uitest::click(window(), window().manager(), L"btn_video_full_screen"));
        EXPECT_EQ(playlib::video_render_impl::live_count(), 4) << round;
    }
    const UiLib::HWND full = UiLib::FindWindow(L"QELVideo");
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(UiLib::IsWindowVisible(full));
    UiLib::SendMessage(full, UiLib::WM_KEYDOWN, 27, 0);
    EXPECT_FALSE(UiLib::IsWindowVisible(full)) << "Escape leaves full screen";
    EXPECT_EQ(playlib::video_render_impl::live_count(), 4) << "the full-screen pair is kept for the next entry";

    // The toolbar's hang-up asks the window (23943); the call, its renders and the view go. A
    // volume pop-up left open mutes nothing once the toolbar went.
    ASSERT_TRUE(uitest::click(window(), window().manager(), L"btn_video_speaker_mute"));
    UiLib::WindowImplBase* open_slider = open_volume();
    ASSERT_NE(open_slider, nullptr);
    ASSERT_TRUE(uitest::click(window(), window().manager(), L"btn_video_hangup"));
    ASSERT_TRUE(uitest::pump_until([&] { return plugin_->sessions()->session_count() == 0; }));
    EXPECT_TRUE(logged(L"click hangup video, do hangup [4]"));
    EXPECT_EQ(playlib::video_render_impl::live_count(), 0);
    EXPECT_EQ(window().video_toolbar(), nullptr);
    EXPECT_EQ(window().video_status(), nullptr);
    EXPECT_EQ(UiLib::FindWindow(L"QELVideo"), nullptr) << "the full-screen window went with the call";
    open_slider->GetPaintManager().SendNotify(open_slider->GetPaintManager().FindControl(L"btn_sld_speaker"), L"click");
    EXPECT_EQ(plugin_->sound()->get_mute_b(1), 0);
    open_slider->SendMessage(UiLib::WM_MOUSELEAVE, 0, 0);

    // A second video call ended by the peer: 23942 takes the view and the renders down.
    callee_sender_->release();
    callee_sender_ = nullptr;
    callpad_->video_call(L"1000");
    const uint32_t second = answer_with_camera();
    ASSERT_NE(second, 0u);
    ASSERT_TRUE(uitest::pump_until([&] { return plugin_->sessions()->talking_video_session() != nullptr; }, 5000));
    ASSERT_NE(window().video_toolbar(), nullptr);
    callee_sender_->stop();
    ASSERT_TRUE(callees_.hangup(second));
    ASSERT_TRUE(uitest::pump_until([&] { return plugin_->sessions()->session_count() == 0; }, 5000));
    EXPECT_TRUE(uitest::pump_until([&] { return window().video_toolbar() == nullptr; }));
    EXPECT_EQ(window().video_status(), nullptr);
    EXPECT_EQ(playlib::video_render_impl::live_count(), 0);
    EXPECT_TRUE(window().manager().FindControl(L"left_panel")->IsVisible()) << "the call list is back";
    // Another page takes the video view down.
    window().switch_page(1);
    EXPECT_FALSE(window().manager().FindControl(L"video_view")->IsVisible());
}

// The camera page: the present cameras, a live preview of the choice, the choice first when the
// page is filled again.
TEST_F(CallpadVideoWindow, TheCameraPagePreviewsTheChosenCameraAndListsItFirstAfterwards) {
    ASSERT_TRUE(uitest::click(window(), window().manager(), L"opt_callpad_set"));
    ASSERT_TRUE(uitest::click(window(), window().manager(), L"opt_dev_video"));
    dlg_camera_setting* page = window().camera_settings();
    ASSERT_NE(page, nullptr);
    auto* combo = dynamic_cast<UiLib::CComboUI*>(window().manager().FindControl(L"cmb_camera"));
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 2);
    EXPECT_EQ(combo->GetItemAt(0)->GetText().str(), L"Own Camera");
    EXPECT_TRUE(page->previewing());
    ASSERT_TRUE(combo->SelectItem(1));
    EXPECT_EQ(plugin_->cameras()->selected_camera(), 1);
    const UiLib::RECT box = window().manager().FindControl(L"camera_preview_layout")->GetPos();
    const video_rect preview{box.left, box.top, box.right, box.bottom};
    QImage image;
    EXPECT_TRUE(uitest::pump_until([&] {
        image = uitest::grab(window());
        return bars_in(image, preview);
    }, 10000)) << "the peer camera's bars in the preview " << box.left << "," << box.top << "," << box.right << "," << box.bottom;

    ASSERT_TRUE(uitest::click(window(), window().manager(), L"opt_dev_audio"));
    EXPECT_FALSE(page->previewing());
    EXPECT_EQ(playlib::video_render_impl::live_count(), 0);
    ASSERT_TRUE(uitest::click(window(), window().manager(), L"opt_dev_video"));
    EXPECT_EQ(combo->GetItemAt(0)->GetText().str(), L"Peer Camera") << "the last choice first";
}

// The settings over the real sound-card plug-in on scripted null devices.
class CallpadSettings : public CallpadPhoneWindow {
protected:
    void SetUp() override {
        setenv("QEL_SOUND_DEVICES", "out:Speakers;out:Headset;in:Microphone;in:Mic 2", 1);
        CallpadPhoneWindow::SetUp();
    }
    void TearDown() override {
        CallpadPhoneWindow::TearDown();
        unsetenv("QEL_SOUND_DEVICES");
    }
    UiLib::CControlUI* control(const wchar_t* name) { return window().manager().FindControl(name); }
    std::vector<std::wstring> items(const wchar_t* combo_name) {
        std::vector<std::wstring> out;
        if (auto* combo = dynamic_cast<UiLib::CComboUI*>(control(combo_name)))
            for (int i = 0; i < combo->GetCount(); ++i) out.push_back(combo->GetItemAt(i)->GetText().str());
        return out;
    }
    int32_t answer_mode() {
        auto* settings = data_.globals.cfg_mgr.get();
        settings->lock();
        const int32_t mode = settings->audio_answer_mode;
        settings->unlock();
        return mode;
    }
    sound::isound_card_svc& sound() { return *plugin_->sound(); }
};

TEST_F(CallpadSettings, AnswerModesDevicesVolumesAndTheMicrophoneTest) {
    ASSERT_TRUE(uitest::click(window(), window().manager(), L"opt_callpad_set"));
    ASSERT_NE(window().settings(), nullptr);
    ASSERT_NE(window().audio_settings(), nullptr);
    EXPECT_TRUE(control(L"settings_view")->IsVisible());
    EXPECT_FALSE(control(L"phone_body")->IsVisible());
    EXPECT_EQ(items(L"cmb_mic"), (std::vector<std::wstring>{L"Microphone", L"Mic 2"}));
    EXPECT_EQ(items(L"cmb_speaker"), (std::vector<std::wstring>{L"Speakers", L"Headset"}));

    // The answer options: a pair of which at most one is selected, each change saved alone (26).
    struct step {
        const wchar_t* option;
        int32_t mode;
    };
    for (const step& s : {step{L"opt_auto_pickup", 1}, step{L"opt_no_disturb", 2}, step{L"opt_no_disturb", 0}}) {
        ASSERT_TRUE(uitest::click(window(), window().manager(), s.option));
        EXPECT_EQ(answer_mode(), s.mode) << s.option;
        EXPECT_EQ(data_.last_saved_setting(), 26u);
    }
    EXPECT_FALSE(dynamic_cast<UiLib::COptionUI*>(control(L"opt_auto_pickup"))->IsSelected());

    // A device chosen is applied once; a change of code 1 refills without applying again.
    auto* speakers = dynamic_cast<UiLib::CComboUI*>(control(L"cmb_speaker"));
    ASSERT_TRUE(speakers->SelectItem(1));
    EXPECT_EQ(sound().get_current_device(2), L"Headset");
    EXPECT_TRUE(logged(L"dlg_audio_setting::select_audio_device(): set speaker dev[Headset]"));
    window().audio_settings()->fill_device_combo(2);
    ASSERT_GE(speakers->GetCurSel(), 0);
    EXPECT_EQ(speakers->GetItemAt(speakers->GetCurSel())->GetText().str(), L"Headset") << "the service's current one";
    EXPECT_EQ(data_.log->count(L"set speaker dev[Headset]"), 1);

    // The sliders set the volumes.
    auto* volume = dynamic_cast<UiLib::CSliderUI*>(control(L"sld_speaker"));
    volume->SetValue(0);
    window().manager().SendNotify(volume, L"valuechanged");
    EXPECT_EQ(sound().get_volume_b(1), 0) << "a volume of 0 is passed on";
    volume->SetValue(40);
    window().manager().SendNotify(volume, L"valuechanged");
    EXPECT_EQ(sound().get_volume_b(1), 40);

    // The microphone test: its level moves the bar until it stops.
    ASSERT_TRUE(uitest::click(window(), window().manager(), L"btn_test_mic"));
    EXPECT_TRUE(control(L"btn_test_mic_stop")->IsVisible());
    plugin_->events().SendEvent(UiLib::UINT(kx::events::EVT_SND_OUT_LEVEL), 80, 0);
    auto* level = dynamic_cast<UiLib::CProgressUI*>(control(L"prg_test_mic"));
    EXPECT_EQ(level->GetValue(), 80);
    ASSERT_TRUE(uitest::click(window(), window().manager(), L"btn_test_mic_stop"));
    EXPECT_EQ(level->GetValue(), 0);
    EXPECT_TRUE(control(L"btn_test_mic")->IsVisible());

    // Back closes the settings (23952).
    ASSERT_TRUE(uitest::click(window(), window().manager(), L"btn_back"));
    EXPECT_TRUE(uitest::pump_until([&] { return window().settings() == nullptr; }));
    EXPECT_TRUE(control(L"phone_body")->IsVisible());
}

// The microphone test on the file devices: the sound-card plug-in records a WAV tone, plays it
// and dispatches each played block's level (23034), which the host's event thread hands to the
// plug-in's event centre (here: posted, as the bus does).
class CallpadMicrophoneTest : public CallpadSettings {
protected:
    void SetUp() override {
        const std::string tone = folder_ / "tone.wav";
        sndio::wav_writer writer;
        ASSERT_TRUE(writer.open(tone, 8000));
        // 800 Hz at half of full scale: a block level of (16384^2 / 2 >> 16) / 100 = 20.
        std::vector<int16_t> samples(8000 * 3);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(16384 * std::sin(2 * M_PI * 800 * double(i) / 8000));
        ASSERT_TRUE(writer.write(samples.data(), samples.size()));
        writer.close();
        setenv("QEL_SOUND_IN", tone.c_str(), 1);
        setenv("QEL_SOUND_OUT", (folder_ / "speaker.wav").c_str(), 1);
        sound_backend_ = "file";
        data_.host.set_event_sink([this](int32_t, int32_t id, intptr_t wparam, intptr_t lparam,
                                         kx::event_param* param) {
            kx::release_payload(param);  // the sink holds the payload's references; none is kept
            if (id != kx::events::EVT_SND_OUT_LEVEL) return;
            ++levels_;
            plugin_->events().PostEvent(UiLib::UINT(id), UiLib::WPARAM(wparam), UiLib::LPARAM(lparam));
        });
        CallpadSettings::SetUp();
    }
    void TearDown() override {
        CallpadSettings::TearDown();
        data_.host.set_event_sink({});
        unsetenv("QEL_SOUND_IN");
        unsetenv("QEL_SOUND_OUT");
    }
    std::atomic<int> levels_{0};
};

TEST_F(CallpadMicrophoneTest, AToneOnTheMicrophoneMovesTheLevelBarUntilTheSettingsClose) {
    ASSERT_TRUE(uitest::click(window(), window().manager(), L"opt_callpad_set"));
    sound().set_volume_a(100);
    sound().set_volume_b(100);
    ASSERT_TRUE(uitest::click(window(), window().manager(), L"btn_test_mic"));
    auto* level = dynamic_cast<UiLib::CProgressUI*>(control(L"prg_test_mic"));
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(uitest::pump_until([&] { return level->GetValue() >= 18 && level->GetValue() <= 22; }, 2000))
        << level->GetValue();

    // Closing the settings stops the test: no more levels come.
    ASSERT_TRUE(uitest::click(window(), window().manager(), L"btn_back"));
    ASSERT_TRUE(uitest::pump_until([&] { return window().settings() == nullptr; }));
    const int after_close = levels_;
    // Ten block periods of a null device of the test's own, on the same clock: a test still
    // playing would have played as many blocks meanwhile.
    sndio::local_backend device_time({});
    std::atomic<int> blocks{0};
    auto sentinel = device_time.open_playback("", {8000, 80}, [&](int16_t*, size_t) { ++blocks; });
    ASSERT_TRUE(sentinel);
    ASSERT_TRUE(uitest::pump_until([&] { return blocks >= 10; }, 5000));
    sentinel.reset();
    EXPECT_EQ(levels_, after_close);
    EXPECT_GT(after_close, 0);
}

// The sliders against the real sound service: a private PulseAudio with a null sink and source,
// whose volumes are read back with its own client (pactl).
class CallpadPulseVolumes : public CallpadPhoneWindow {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.started()) << server_.output();
        sound_backend_ = "pulse";
        CallpadPhoneWindow::SetUp();
    }
    // The percentage pactl reports for the device ("get-sink-volume test_sink"); -1 when none.
    static int server_volume(const std::string& what) {
        FILE* out = popen(("pactl " + what + " 2>/dev/null").c_str(), "r");
        if (!out) return -1;
        char line[512] = {};
        const size_t got = std::fread(line, 1, sizeof line - 1, out);
        pclose(out);
        const std::string text(line, got);
        const size_t percent = text.find('%');
        if (percent == std::string::npos) return -1;
        size_t start = percent;
        while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
        return start < percent ? std::stoi(text.substr(start, percent - start)) : -1;
    }
    peers::pulse_peer server_;
};

TEST_F(CallpadPulseVolumes, TheSlidersSetTheSoundServersVolumes) {
    ASSERT_TRUE(uitest::click(window(), window().manager(), L"opt_callpad_set"));
    struct slider_case {
        const wchar_t* slider;
        const char* read_back;
        int value;
    };
    for (const slider_case& c : {slider_case{L"sld_speaker", "get-sink-volume test_sink", 35},
                                 slider_case{L"sld_speaker", "get-sink-volume test_sink", 0},
                                 slider_case{L"sld_mic", "get-source-volume test_source", 62}}) {
        auto* slider = dynamic_cast<UiLib::CSliderUI*>(window().manager().FindControl(c.slider));
        ASSERT_NE(slider, nullptr);
        slider->SetValue(c.value);
        window().manager().SendNotify(slider, L"valuechanged");
        EXPECT_TRUE(uitest::pump_until([&] { return server_volume(c.read_back) == c.value; }, 2000))
            << c.read_back << ": " << server_volume(c.read_back) << " for " << c.value;
    }
}

// The statistics window over fixed figures of a recording source: each label as formatted; it
// closes once on the hang-up and end events.
TEST_F(CallpadPhoneWindow, TheLineStatisticsWindowPrintsItsEighteenLabelsAndClosesOnce) {
    int reads = 0;
    const auto source = [&reads](video_call_stats& s) {
        ++reads;
        s.sender = {25, 0, 24, 1280u << 16 | 720u};
        s.player = {30, 640u << 16 | 480u};
        for (uint32_t i = 0; i < sipua::rtp_counter_count; ++i) s.rtp.rates[i] = 1000 + i;
        s.rtp.video_loss = 12;
        s.line.retransmit_rate = 300;
        s.line.oldest_age = 45;
        s.line.in_flight = 7;
        s.line.window = 30;
        s.line.duplicate_rate = 9;
        s.line.send_gap = 16;
        s.line.round_trip_time = 3;
        std::snprintf(s.line.address, sizeof s.line.address, "\xEF\xBB\xBF" "127.0.0.1:5000");
        std::snprintf(s.line.type, sizeof s.line.type, "host");
    };
    auto* info = new dlg_video_line_info(*plugin_, source);
    ASSERT_NE(info->Create(window().GetHWND(), L"", dlg_video_line_info::window_style, 0, 0, 0, 540, 410), nullptr);
    const UiLib::HWND handle = info->GetHWND();
    const std::pair<const wchar_t*, const wchar_t*> expected[] = {
        {L"lbl_capture_frame", L"25"},       {L"lbl_code_resolution", L"1280x720"}, {L"lbl_decode_resolution", L"640x480"},
        {L"lbl_encode_frame", L"24"},        {L"lbl_decode_frame", L"30"},          {L"lbl_send_rate", L"1000"},
        {L"lbl_recv_rate", L"1004"},         {L"lbl_send_audio_rate", L"1002"},     {L"lbl_send_video_rate", L"1003"},
        {L"lbl_recv_audio_rate", L"1006"},   {L"lbl_recv_video_rate", L"1007"},     {L"lbl_resend_rate", L"300"},
        {L"lbl_trans_delay", L"45ms"},       {L"lbl_cong_wnd", L"7/30"},            {L"lbl_rerecv_byte", L"9"},
        {L"lbl_send_interval", L"16ms"},     {L"lbl_RTP_loss", L"12/1000"},
        {L"lbl_ip_info", L"[127.0.0.1:5000] type=host rtt=3"},
    };
    for (const auto& [name, text] : expected) {
        UiLib::CControlUI* label = info->GetPaintManager().FindControl(name);
        ASSERT_NE(label, nullptr) << name;
        EXPECT_EQ(label->GetText().str(), text) << name;
    }
    EXPECT_EQ(reads, 1);
    ASSERT_TRUE(uitest::fire_timer(*info, dlg_video_line_info::refresh_timer_id));
    EXPECT_EQ(reads, 2) << "timer 103 refreshes";
    plugin_->post_number(EVT_PHONE_HANGUP_VIDEO, L"1000");
    plugin_->post_number(EVT_PHONE_VIDEO_ENDED, L"1000");
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }));
}

}  // namespace
}  // namespace qel::callpad
