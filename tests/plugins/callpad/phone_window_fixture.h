#pragma once

// The phone window over the registered plug-in at the local service's kamailio, with a second
// user agent of ours for users 1000 and 1001; and the same with the play library in the process
// and the camera layer's test cameras, for video calls.

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "callpad_events.h"
#include "dlg_dial_panel.h"
#include "dlg_dock.h"
#include "dlg_wrapper.h"
#include "interface/istr.h"
#include "page_control.h"
#include "playlib/play_factory_impl.h"
#include "playlib/video_render_impl.h"
#include "plugin_fixture.h"
#include "recent_call_list_item.h"
#include "tilelayout_item.h"
#include "uilib/tab_layout.h"
#include "voice_session_panel.h"
#include "sipua/codec_registry.h"
#include "sipua/rtp_session.h"
#include "sipua/rtp_session_impl.h"
#include "uilib/combo.h"
#include "uilib/label.h"
#include "uilib/slider.h"
#include "interface/sound_card_interface.h"
#include "uilib/log.h"
#include "uilib/message_box.h"
#include "uilib/process_windows.h"
#include "uilib/rich_edit.h"
#include "uilib/screen.h"
#include "uitest/ui_driver.h"
#include "video_line_info.h"
#include "video_manager.h"
#include "winport/sound.h"
#include "fast_clock.h"

namespace qel::callpad {

class CallpadPhoneWindow : public plugin_fixture {
protected:
    void SetUp() override {
        plugin_fixture::SetUp();
        sound_sink_ = std::make_shared<winport::RecordingSoundSink>();
        previous_sink_ = winport::set_sound_sink(sound_sink_);
        UiLib::SetLogSink([this](const std::wstring& line) {
            std::lock_guard guard(lock_);
            toolkit_lines_.push_back(line);
        });
        UiLib::SetScreenGeometry(UiLib::RECT{0, 0, 1920, 1080}, UiLib::RECT{0, 0, 1920, 1040});
        // The main thread is the UI thread before the SIP event thread hands anything over, as in
        // the host.
        UiLib::EventCenter first;
        first.PostEvent(0);
        ASSERT_TRUE(uitest::pump_posted());
        start_plugin();
        void* found = nullptr;
        ASSERT_TRUE(plugin_->query_interface(&found, L"icallpad"));
        callpad_ = static_cast<icallpad*>(found);
        docks_handler_ = [this](UiLib::EventArgs& args) { docks_shown_.push_back(int(args.lParam)); };
        plugin_->events().RegisterEvent(EVT_PHONE_SHOW_DOCKS, &docks_handler_);
    }
    void TearDown() override {
        // (A SetUp that stopped early made no plug-in.)
        if (plugin_) plugin_->events().RemoveEvent(EVT_PHONE_SHOW_DOCKS, &docks_handler_);
        UiLib::MessageBoxW::SetUnattendedAnswer(-1);
        plugin_fixture::TearDown();
        callees_.stop();
        UiLib::ClearScreenGeometry();
        UiLib::SetLogSink({});
        winport::set_sound_sink(previous_sink_);
    }
    dlg_wrapper& window() {
        if (!plugin_->phone_window()) plugin_->show_phone_window();
        return *plugin_->phone_window();
    }
    UiLib::CRichEditUI& edit() {
        return *dynamic_cast<UiLib::CRichEditUI*>(window().manager().FindControl(L"edit_dial"));
    }
    // A session as the dial flows make one.
    session_info& add(const wchar_t* number, int32_t media, int32_t direction, int32_t state, uint32_t line = 0) {
        auto session = plugin_->sessions()->make_session();
        session->number = session->dialled_number = number;
        session->media = media;
        session->direction = direction;
        session->state = state;
        session->line = line;
        session_info& added = *session;
        EXPECT_TRUE(plugin_->sessions()->add_session(std::move(session)));
        return added;
    }
    // The message boxes shown since the last call, by their text.
    std::vector<std::wstring> boxes() {
        std::lock_guard guard(lock_);
        std::vector<std::wstring> found;
        for (const std::wstring& line : toolkit_lines_)
            if (line.find(L"message box [") != std::wstring::npos) found.push_back(line);
        toolkit_lines_.clear();
        return found;
    }
    bool box_shows(const wchar_t* key) {
        const std::wstring text = plugin_->language(L"callpad", key);
        for (const std::wstring& line : boxes())
            if (line.find(text) != std::wstring::npos) return true;
        return false;
    }
    // The status text of the call list's entry of a call in progress ("-" without one), which its
    // row shows while in view (the window may be hidden).
    std::wstring entry_status(int kind) {
        auto* entry = dynamic_cast<recent_call_list_item*>(window().left_panel()->find_call_entry(kind));
        return entry && entry->showing_status() ? entry->status_text() : L"-";
    }
    int button_page() {
        auto* tab = dynamic_cast<UiLib::CTabLayoutUI*>(window().manager().FindControl(L"tab_session_btn"));
        return tab ? tab->GetCurSel() : -1;
    }
    int dials() { return data_.log->count(L"session_manager::dial(): ok"); }
    // Users 1000 and 1001 registered at the same kamailio by a second user agent, which lets the
    // calls ring without answering them.
    void register_callees() {
        // The play library's codecs, for the offers both agents make and take.
        sipua::codec_registry::process().fill(playlib::codec_enumerator());
        const sipua::sip_start_config config{0, ""};
        ASSERT_TRUE(callees_.start(&config));
        for (const char* user : {"1000", "1001"}) {
            ASSERT_TRUE(registrar_.set_password(user, "pw"));
            const sipua::sip_account account{user, "pw", 0, 0, "127.0.0.1", uint16_t(registrar_.port()), 100};
            const uint32_t line = callees_.register_account(&account);
            ASSERT_NE(line, 0u);
            callee_lines_.push_back(line);
            sipua::sip_event event{};
            bool registered = false;
            for (int i = 0; i < 50 && !registered; ++i)
                registered = callees_.get_event(&event, 100) && event.kind == 0 && uint32_t(event.handle) == line;
            ASSERT_TRUE(registered) << user;
        }
        // The plug-in's own user 7 registers while the test starts: a call to 7 before kamailio
        // granted that would be turned away.
        ASSERT_TRUE(uitest::pump_until([&] { return logged(L"register sip ack ok"); }, 5000));
    }
    void request(int32_t event, const wchar_t* number) {
        plugin_->post_number(event, number);
        ASSERT_TRUE(posted_events_handled());
    }

    // The second agent's next event of `kind` (its registrations' and calls' events), while the
    // UI thread goes on.
    bool callee_event(int32_t kind) {
        sipua::sip_event event{};
        bool seen = false;
        return uitest::pump_until([&] { return seen = seen || (callees_.get_event(&event, 10) && event.kind == kind); });
    }
    void set_answer_mode(int32_t mode) {
        auto* settings = data_.globals.cfg_mgr.get();
        settings->lock();
        settings->audio_answer_mode = mode;
        settings->unlock();
    }

    sipua::sip_api_impl callees_;
    std::vector<uint32_t> callee_lines_;
    std::shared_ptr<winport::RecordingSoundSink> sound_sink_;
    std::shared_ptr<winport::SoundSink> previous_sink_;
    std::mutex lock_;
    std::vector<std::wstring> toolkit_lines_;
    icallpad* callpad_ = nullptr;
    UiLib::EventHandler docks_handler_;
    std::vector<int> docks_shown_;
};

// The phone window with the play library in the process on null sound devices, and the camera
// layer's test cameras: the own camera (red) and the second agent's (colour bars).
class CallpadVideoWindow : public CallpadPhoneWindow {
protected:
    // The cameras every case starts with: the own camera (red) and the one the peer sends (bars).
    static constexpr const char* kCameras = "Own Camera|red|I420 640x480@30\nPeer Camera|smpte|I420 640x480@30\n";
    // The camera layer takes its device file's name once per process: one file for every test,
    // read again on each look, so a case may change the devices (and puts them back, below).
    static const std::string& cameras_file() {
        static const TempFolder camera_folder;
        static const std::string cameras = (camera_folder.path() / "cameras.txt").string();
        return cameras;
    }
    // The devices the camera layer lists from now on, one "name|pattern|mode" a line.
    static void set_cameras(const std::string& lines) { std::ofstream(cameras_file()) << lines; }
    void SetUp() override {
        set_cameras(kCameras);
        setenv("QEL_CAMERA_BACKEND", "gstreamer", 1);
        setenv("QEL_CAMERA_DEVICES", cameras_file().c_str(), 1);
        play_entry_ = [this] { return &phone_play_; };
        CallpadPhoneWindow::SetUp();
        ASSERT_EQ(callee_play_.init(257), 0);
    }
    void TearDown() override {
        if (callee_sender_) callee_sender_->release();
        CallpadPhoneWindow::TearDown();
        set_cameras(kCameras);
    }
    // The second agent's next call offered and answered, nothing sent; its handle.
    uint32_t answer_without_camera() {
        sipua::sip_event event{};
        uint32_t call = 0;
        EXPECT_TRUE(uitest::pump_until([&] {
            if (call == 0 && callees_.get_event(&event, 10) && event.kind == 2) call = uint32_t(event.handle);
            return call != 0;
        }));
        EXPECT_TRUE(callees_.answer(call));
        return call;
    }
    // The second agent's next call offered, answered, with its camera sending; its handle.
    uint32_t answer_with_camera() {
        const uint32_t call = answer_without_camera();
        sipua::if_rtp_session* media = nullptr;
        EXPECT_TRUE(uitest::pump_until([&] { return (media = callees_.get_stream_stats(call)) != nullptr; }));
        callee_sender_ = callee_play_.new_stream_sender();
        EXPECT_NE(callee_sender_, nullptr);
        if (!callee_sender_ || !media) return 0;
        EXPECT_TRUE(callee_sender_->set_camera(1, nullptr)) << "the peer's camera";
        EXPECT_TRUE(callee_sender_->run(media));
        return call;
    }

    playlib::play_factory_impl phone_play_;
    playlib::play_factory_impl callee_play_;
    sipua::if_stream_sender* callee_sender_ = nullptr;
};

// Bars of GStreamer's smpte pattern across a rectangle at a third of its height.
inline bool bars_in(const QImage& image, const video_rect& r) {
    constexpr bool bars[7][3] = {{1, 1, 1}, {1, 1, 0}, {0, 1, 1}, {0, 1, 0}, {1, 0, 1}, {1, 0, 0}, {0, 0, 1}};
    const int width = r.right - r.left;
    for (int column = 0; column < 7; ++column) {
        const QColor colour = image.pixelColor(r.left + width * (2 * column + 1) / 14, r.top + (r.bottom - r.top) / 3);
        if ((colour.red() > 150) != bars[column][0] || (colour.green() > 150) != bars[column][1] ||
            (colour.blue() > 150) != bars[column][2])
            return false;
    }
    return true;
}

}  // namespace qel::callpad
