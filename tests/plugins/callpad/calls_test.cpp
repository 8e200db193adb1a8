// The call sessions of the session manager: its SIP event thread over a real user agent with sipp
// as caller and callee, the admission of incoming calls, and the ends of calls by their end
// reasons and response codes, with a recording stand-in of the play library for tones and media.

#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "callpad_events.h"
#include "fake_global_data.h"
#include "hang_guard.h"
#include "interface/container_impl.h"
#include "interface/istr.h"
#include "number_event.h"
#include "own_udp_ports.h"
#include "peers/sipp_peer.h"
#include "recording_play.h"
#include "session_manager.h"
#include "sipua/sip_api_impl.h"
#include "temp_folder.h"
#include "uitest/ui_driver.h"

namespace qel::callpad {
namespace {

using namespace std::chrono_literals;

class CallpadCalls : public ::testing::Test {
protected:
    void SetUp() override {
        // The main thread becomes the UI thread (the toolkit makes it at its first hand-off), as in
        // the host, before the SIP event thread hands anything over.
        events_.PostEvent(0);
        ASSERT_TRUE(uitest::pump_posted());
        ASSERT_TRUE(data_.loaded());
        // Every local event the manager posts, with the number it carries.
        for (const int32_t id : {EVT_PHONE_VOICE_INCOMING, EVT_PHONE_VOICE_AUTO_PICKUP, EVT_PHONE_VIDEO_INCOMING,
                                 EVT_PHONE_VOICE_CONNECTED, EVT_PHONE_VOICE_ENDED, EVT_PHONE_VIDEO_ENDED,
                                 EVT_PHONE_REFRESH_LIST, EVT_PHONE_VOIP_OFFLINE}) {
            handlers_.push_back(std::make_unique<UiLib::EventHandler>([this](UiLib::EventArgs& args) {
                const bool numbered = args.id != EVT_PHONE_REFRESH_LIST && args.id != EVT_PHONE_VOIP_OFFLINE;
                events_seen_.emplace_back(int32_t(args.id), numbered ? number_of(args) : L"");
            }));
            events_.RegisterEvent(UiLib::UINT(id), handlers_.back().get());
        }
    }
    void TearDown() override {
        manager_.reset();
        api_.stop();
        for (auto& handler : handlers_) {
            for (const int32_t id : {EVT_PHONE_VOICE_INCOMING, EVT_PHONE_VOICE_AUTO_PICKUP, EVT_PHONE_VIDEO_INCOMING,
                                     EVT_PHONE_VOICE_CONNECTED, EVT_PHONE_VOICE_ENDED, EVT_PHONE_VIDEO_ENDED,
                                     EVT_PHONE_REFRESH_LIST, EVT_PHONE_VOIP_OFFLINE})
                events_.RemoveEvent(UiLib::UINT(id), handler.get());
        }
    }
    session_manager& manager() {
        if (!manager_) {
            session_environment environment;
            environment.globals = &data_.globals;
            environment.sip = &api_;
            environment.play = &play_;
            environment.program_folder = L"/opt/mirvo/bin";
            environment.data_folder = folder_.path().wstring();
            environment.data_root = folder_.path().wstring();
            environment.events = &events_;
            environment.post = [this](int32_t event, intptr_t, intptr_t) { events_seen_.emplace_back(event, L""); };
            environment.answer_mode = [this] { return answer_mode_; };
            environment.language = [](const wchar_t* group, const wchar_t* key) {
                return std::wstring(group) + L"." + key;
            };
            environment.write_call_record = [this](const std::wstring& number) { records_.push_back(number); };
            environment.close_dock = [this](const std::wstring& number) { docks_closed_.push_back(number); };
            manager_ = std::make_unique<session_manager>(std::move(environment));
            manager_->load_tones();
        }
        return *manager_;
    }
    // The line registered at a sipp registrar that then ends; its port is the callers' then.
    void register_line() {
        peers::sipp_peer registrar(std::string(SIPUA_SIPP) + "/registrar_grant_hour.xml");
        ASSERT_TRUE(registrar.started());
        server_port_ = registrar.port();
        data_.set_url(L"qel_voip_addr", (L"127.0.0.1:" + std::to_wstring(server_port_)).c_str());
        manager().StartSipEventThread();
        ASSERT_TRUE(manager().sip_start());
        ASSERT_EQ(manager().register_user(), 0);
        ASSERT_EQ(registrar.wait_exit(5000ms), 0) << registrar.output();
        const std::vector<uint16_t> ports = own_udp_ports();
        ASSERT_EQ(ports.size(), 1u);
        agent_ = "127.0.0.1:" + std::to_string(ports[0]);
    }
    bool saw(int32_t event, const std::wstring& number = L"") {
        for (const auto& [id, text] : events_seen_)
            if (id == event && (number.empty() || text == number)) return true;
        return false;
    }
    bool logged(const std::wstring& part) { return data_.logged(part); }
    // A session made by hand, as the phone window's dial flow makes one.
    session_info& add(const wchar_t* number, int32_t media, int32_t direction, int32_t state, uint32_t line = 0) {
        auto session = manager().make_session();
        session->number = session->dialled_number = number;
        session->media = media;
        session->direction = direction;
        session->state = state;
        session->line = line;
        session_info& added = *session;
        EXPECT_TRUE(manager().add_session(std::move(session)));
        return added;
    }

    TempFolder folder_;
    fake_global_data data_;
    recording_play play_;
    UiLib::EventCenter events_;
    std::vector<std::unique_ptr<UiLib::EventHandler>> handlers_;
    std::vector<std::pair<int32_t, std::wstring>> events_seen_;
    std::vector<std::wstring> records_;
    std::vector<std::wstring> docks_closed_;
    int32_t answer_mode_ = 0;
    sipua::sip_api_impl api_;
    std::unique_ptr<session_manager> manager_;
    uint16_t server_port_ = 0;
    std::string agent_;
};

TEST_F(CallpadCalls, AnIncomingVoiceCallIsAdmittedByTheAnswerMode) {
    struct mode_case {
        int32_t mode;
        int32_t event;
        const char* scenario;
    };
    for (const mode_case c : {mode_case{0, EVT_PHONE_VOICE_INCOMING, "caller_cancels.xml"},
                              {1, EVT_PHONE_VOICE_AUTO_PICKUP, "caller_cancels.xml"},
                              {2, EVT_PHONE_REFRESH_LIST, "caller_turned_away.xml"}}) {
        SCOPED_TRACE(c.mode);
        answer_mode_ = c.mode;
        register_line();
        const std::string folder = c.mode == 2 ? CALLPAD_SIPP : SIPUA_SIPP;
        peers::sipp_peer caller(folder + "/" + c.scenario, agent_, {"-p", std::to_string(server_port_)});
        ASSERT_TRUE(uitest::pump_until([&] { return saw(c.event); }, 5000)) << caller.output();
        if (c.mode == 2) {
            // Do not disturb: the call is turned away (486), written and gone.
            EXPECT_EQ(records_, std::vector<std::wstring>{L"bob"});
            EXPECT_EQ(manager().session_count(), 0u);
            EXPECT_TRUE(uitest::pump_until([&] { return caller.wait_exit(1ms) == 0; }, 5000)) << caller.trace();
        } else {
            ASSERT_EQ(manager().session_count(), 1u);
            const session_info& session = *manager().first_session();
            EXPECT_EQ(session.number, L"bob");
            EXPECT_EQ(session.name, L"callpad.stranger") << "nobody the global data knows";
            EXPECT_EQ(session.direction, direction_in);
            EXPECT_TRUE(saw(c.event, L"bob"));
            // The caller gives up (CANCEL): not answered, the call-in tone stops.
            ASSERT_TRUE(uitest::pump_until([&] { return saw(EVT_PHONE_VOICE_ENDED, L"bob"); }, 5000)) << caller.trace();
            EXPECT_EQ(session.result, result_not_answered);
            EXPECT_EQ(session.state, state_ended_untalked);
            EXPECT_TRUE(play_.has("stop callin.wav"));
            EXPECT_TRUE(play_.has("play hangup.wav"));
            EXPECT_EQ(docks_closed_.back(), L"bob");
        }
        manager_.reset();
        api_.stop();
        events_seen_.clear();
        records_.clear();
        play_.clear();
    }
}

TEST_F(CallpadCalls, IncomingCallsAreTurnedAwayWhileOthersAreActive) {
    struct busy_case {
        int32_t active_media;
        bool incoming_video;
        const wchar_t* line;
    };
    for (const busy_case c : {busy_case{media_video, false, L"has video calling, do auto hangup"},
                              {media_voice, false, L"has one line unclose, do auto hangup"},
                              {media_voice, true, L"has one calling, do auto hangup"},
                              {media_video, true, L"has one calling, do auto hangup"}}) {
        add(L"2001", c.active_media, direction_out, state_calling);
        manager().on_incoming_call(77, L"2002", c.incoming_video);
        EXPECT_TRUE(logged(c.line)) << int(c.incoming_video);
        EXPECT_TRUE(logged(L"session_manager::hangup(): fail, line[77]")) << "the line is hung up";
        EXPECT_EQ(manager().session_count(), 1u) << "nothing admitted";
        manager().clear_sessions();
    }
    manager().on_incoming_call(78, L"", false);
    EXPECT_TRUE(logged(L"session_manager::DoSipEventIncoming(): phone is empty, line[78]"));
    EXPECT_TRUE(logged(L"session_manager::hangup(): fail, line[78]")) << "hung up, not left ringing";
    EXPECT_EQ(manager().session_count(), 0u);
    EXPECT_FALSE(logged(L"2002")) << "numbers go to the log as their lengths";
}

TEST_F(CallpadCalls, AFailedOutgoingCallEndsWithTheResultAndToneOfItsReasonAndCode) {
    struct closed_case {
        int32_t reason;
        int32_t code;
        int32_t result;
        const char* tone;
    };
    const closed_case cases[] = {
        {1, 402, result_payment_required, "play payment_required.wav"},
        {1, 404, result_not_found, "play number_wrong.wav"},
        {1, 406, result_not_acceptable, "play hangup.wav"},
        {1, 408, result_no_answer, "play no_response.wav"},
        {1, 480, result_busy, "play hangup.wav"},
        {1, 486, result_busy, "play hangup.wav"},
        {1, 603, result_declined, "play offline.wav"},
        {1, 500, result_failed, "play hangup.wav"},
        {2, 486, result_busy, "play hangup.wav"},
        {4, 0, result_no_answer, "play no_response.wav"},
        {5, 0, result_no_answer, "play no_response.wav"},
        {6, 0, result_no_answer, "play no_response.wav"},
        {7, 0, result_failed, "play hangup.wav"},
    };
    for (const closed_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.reason) + "/" + std::to_string(c.code));
        for (const int32_t media : {media_voice, media_video}) {
            session_info& session = add(L"3001", media, direction_out, state_calling, 90);
            play_.clear();
            events_seen_.clear();
            sip_ui_record record;
            record.end_reason = c.reason;
            record.code = c.code;
            record.number = "3001";
            record.handle = 90;
            manager().on_sip_record(sip_ui_record::closed, record);
            if (media == media_voice) {
                EXPECT_EQ(session.result, c.result);
                EXPECT_EQ(session.state, state_ended_untalked);
                EXPECT_TRUE(uitest::pump_until([&] { return saw(EVT_PHONE_VOICE_ENDED, L"3001"); }, 2000));
            } else {
                EXPECT_EQ(records_.back(), L"3001") << "a video call is written and removed at once";
                EXPECT_EQ(manager().session_count(), 0u);
                EXPECT_TRUE(uitest::pump_until([&] { return saw(EVT_PHONE_VIDEO_ENDED, L"3001"); }, 2000));
            }
            EXPECT_TRUE(play_.has("stop callout.wav"));
            EXPECT_TRUE(play_.has(c.tone)) << "tone";
            manager().clear_sessions();
        }
    }
}

TEST_F(CallpadCalls, ThePeersByeEndsATalkingCallAndAnUnusableOfferEndsARingingOne) {
    session_info& talking = add(L"4001", media_voice, direction_out, state_talking, 91);
    sip_ui_record bye;
    bye.end_reason = 3;
    bye.number = "4001";
    bye.handle = 91;
    manager().on_sip_record(sip_ui_record::closed, bye);
    EXPECT_EQ(talking.result, result_peer_ended);
    EXPECT_EQ(talking.state, state_ended_talked);
    EXPECT_TRUE(play_.has("play hangup.wav"));
    manager().clear_sessions();

    // An incoming call whose offer the agent refused (415, end reason 7) ends and is hung up, as
    // one whose caller gave up; it used to stay ringing with its line taken.
    session_info& ringing = add(L"4002", media_voice, direction_in, state_calling, 92);
    sip_ui_record refused;
    refused.end_reason = 7;
    refused.number = "4002";
    refused.handle = 92;
    manager().on_sip_record(sip_ui_record::closed, refused);
    EXPECT_TRUE(logged(L"is not callout, except"));
    EXPECT_EQ(ringing.state, state_ended_untalked);
    EXPECT_EQ(ringing.result, result_not_answered);
    EXPECT_TRUE(logged(L"session_manager::hangup(): fail, line[92]")) << "the line is hung up";
    EXPECT_TRUE(uitest::pump_until([&] { return saw(EVT_PHONE_VOICE_ENDED, L"4002"); }, 2000));

    // A failure of an incoming call with another reason only logs.
    manager().clear_sessions();
    session_info& other = add(L"4003", media_voice, direction_in, state_calling, 93);
    refused.end_reason = 1;
    refused.number = "4003";
    manager().on_sip_record(sip_ui_record::closed, refused);
    EXPECT_EQ(other.state, state_calling);

    // A closed line callpad does not know is hung up.
    sip_ui_record unknown;
    unknown.end_reason = 3;
    unknown.number = "9999";
    unknown.handle = 94;
    manager().on_sip_record(sip_ui_record::closed, unknown);
    EXPECT_TRUE(logged(L"session_manager::hangup(): fail, line[94]"));
}

// What the manager hands the UI thread goes with its event when no handler takes it: a video call
// connecting while the phone window is closed (no handler of its number), and the line's
// registration posted by the SIP event thread to a manager that goes before the UI thread runs it
// (as when the plug-in ends during a call). A block left behind fails the program's leak check at
// its end under the address sanitizer.
TEST_F(CallpadCalls, WhatIsPostedToTheUiThreadGoesWithItsEventWhenNoHandlerTakesIt) {
    add(L"4101", media_video, direction_out, state_calling, 95);
    sip_ui_record connected;
    connected.number = "4101";
    connected.handle = 95;
    manager().on_sip_record(sip_ui_record::connected, connected);
    ASSERT_TRUE(uitest::pump_posted());

    // The SIP event thread's leave line of the registration comes after its post.
    data_.log->keep_traces(true);
    register_line();
    // Not pumped: the record stays queued for the UI thread while the manager goes.
    const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(10s);
    while (!logged(L"leaving session_manager::on_register()") && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    ASSERT_TRUE(logged(L"leaving session_manager::on_register()")) << "the registration was posted";
    manager_.reset();
    ASSERT_TRUE(uitest::pump_posted());
}

TEST_F(CallpadCalls, TheSessionListAndItsReadOuts) {
    add(L"5001", media_voice, direction_out, state_talking);
    add(L"5002", media_video, direction_out, state_calling);
    add(L"5003", media_voice, direction_in, state_ended_untalked);
    EXPECT_FALSE(manager().add_session([&] {
        auto s = manager().make_session();
        s->number = L"5001";
        return s;
    }())) << "a number with an active call";
    EXPECT_EQ(manager().active_call_count(), 2);
    EXPECT_EQ(manager().active_voice_count(), 1);
    EXPECT_EQ(manager().active_video_count(), 1);
    EXPECT_EQ(manager().talking_voice_session()->number, L"5001");
    EXPECT_EQ(manager().first_ended_session()->number, L"5003");
    EXPECT_EQ(manager().find_ended_session(L"5001"), nullptr);
    kx::istr2str_map_impl calls;
    manager().fill_active_calls(&calls);
    EXPECT_EQ(calls.size(), 1) << "voice calls in progress only";
    EXPECT_TRUE(calls.find(L"5001", false));
    manager().set_first_start_time(100);
    manager().remove_session(L"5003");
    EXPECT_EQ(manager().first_start_time(), 0) << "removing any session zeroes the times";
    EXPECT_EQ(manager().session_count(), 2u);
    EXPECT_FALSE(manager().send_dtmf(L"55")) << "one digit only";
    EXPECT_FALSE(manager().send_dtmf(L"5")) << "no media session on that line";
}

TEST_F(CallpadCalls, TheCameraListHoldsAtMostTwentyNames) {
    for (const auto& [cameras, expected] : {std::pair{0, 0}, {3, 3}, {25, 20}}) {
        play_.cameras = cameras;
        std::vector<std::wstring> names{L"kept"};
        EXPECT_EQ(manager().get_camera_list(names), expected) << cameras;
        ASSERT_EQ(names.size(), size_t(expected) + 1) << "appended to what the caller had";
        if (expected) {
            EXPECT_EQ(names.back(), L"camera " + std::to_wstring(expected - 1));
        }
        EXPECT_EQ(play_.has("camera list released"), cameras > 0);
        play_.clear();
    }
}

}  // namespace
}  // namespace qel::callpad
