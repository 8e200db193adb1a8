#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "callpad_events.h"
#include "interface/containers.h"
#include "media_svc.h"
#include "framework/module_threads.h"
#include "retry_timer.h"
#include "session_info.h"
#include "video_line_info.h"
#include "video_manager.h"
#include "uilib/event_center.h"

namespace qel::kx {
class statebank_wrapper;
}
namespace qel::sound {
class isound_card_svc;
}
namespace qel::data {
class icall_record_info;
class icall_record_op;
}
namespace sipua {
class if_sip_api;
class play_factory;
}

namespace qel::callpad {

// What the session manager is given by the plug-in object.
struct session_environment {
    kx::statebank_wrapper* globals = nullptr;
    sipua::if_sip_api* sip = nullptr;          // from get_sip; null: no SIP work at all
    sipua::play_factory* play = nullptr;       // from get_play_factory; null: no media
    std::wstring program_folder;                // get_path 0, "/" separated
    std::wstring data_folder;                   // get_path 2: "qel_voip.ini", "log.ini"
    std::wstring data_root;                     // get_path 14: the SIP packet log's "log" folder
    std::function<void(int32_t event, intptr_t wparam, intptr_t lparam)> post;  // the plug-in's event centre
    std::function<void(bool)> set_unregistered;  // the plug-in object's flag
    UiLib::EventCenter* events = nullptr;       // the plug-in's event centre (SIP records, 23032)
    sound::isound_card_svc* sound = nullptr;    // the sound-card service (device selection)
    std::function<void()> show_phone_window;
    std::function<void(const std::wstring& number)> close_dock;
    // The user's answer mode for incoming voice calls: 0 ring, 1 pick up, 2 do not disturb.
    std::function<int32_t()> answer_mode;
    // Language texts by (group, key).
    std::function<std::wstring(const wchar_t*, const wchar_t*)> language;
    // Writes the call record of a number's ended session; unset: the manager's own
    // `write_call_record` (tests record the calls).
    std::function<void(const std::wstring& number)> write_call_record;
    // The call history's store object and a new record, both the caller's; unset: the global
    // data's `create_call_record_op` and `create_call_record_info`.
    std::function<bool(data::icall_record_op** store, data::icall_record_info** record)> create_record;
    // A window's client rectangle and the screen's (the toolkit's), for the video renders.
    std::function<video_rect(void* window)> client_area;
    std::function<video_rect()> screen_area;
    // An interface of another module (`query_interface_ex`), the caller's reference; null when none.
    std::function<void*(const wchar_t* module_id, const wchar_t* name)> find_interface;
};

// What the SIP event thread hands to the UI thread (local event 23950, wparam the type).
struct sip_ui_record {
    enum type_value : int32_t { registration = 0, ringing = 1, incoming = 2, connected = 3, closed = 4, stream_lost = 5 };
    int32_t code = 0;
    int32_t online = 0;
    int32_t end_reason = 0;
    bool video = false;
    std::string number;  // the line's user, as the agent gives it
    uint32_t handle = 0;
};

// callpad's single owner of the SIP user agent and the play factory: starting the agent with its
// packet log, the server and relay settings, the registration of the signed-in user with its
// 30-s retry, unregistering and the stop.
class session_manager {
public:
    static constexpr std::chrono::milliseconds retry_delay{30000};

    explicit session_manager(session_environment environment);
    ~session_manager();
    session_manager(const session_manager&) = delete;
    session_manager& operator=(const session_manager&) = delete;

    bool sip_start();
    // 0 registered, 1 refused at once by the agent, -1 no agent or already registered.
    int register_user();
    bool un_register();
    // A registration result: `handle`, the line's user (for the log), online or not, the
    // response code.
    void on_register_event(uint32_t handle, const char* user, bool online, int32_t code);
    // The retry timer's callback (on its thread).
    void register_again();
    bool init_play_svc();
    void sip_quit();

    // --- the call sessions (call_sessions.cpp), UI thread only
    session_info* find_session(const std::wstring& number) const;
    session_info* find_ended_session(const std::wstring& number) const;
    session_info* first_ended_session() const;
    session_info* session_at(size_t index) const { return index < sessions_.size() ? sessions_[index].get() : nullptr; }
    session_info* first_session() const { return session_at(0); }
    size_t session_count() const { return sessions_.size(); }
    bool has_active_session(const std::wstring& number) const;
    // Appends unless an active session of the same number exists; false then.
    bool add_session(std::unique_ptr<session_info> session);
    void remove_session(const std::wstring& number);
    void clear_sessions();
    int active_call_count() const;
    int active_voice_count() const;
    int active_video_count() const;
    session_info* talking_voice_session() const;
    session_info* talking_video_session() const;
    bool has_active_incoming_voice() const;
    bool has_talking_voice() const { return talking_voice_session() != nullptr; }
    void fill_active_calls(kx::istr2str_map* calls) const;
    // A new session of this manager's agent and factory (joined to `line` when given).
    std::unique_ptr<session_info> make_session(uint32_t line = 0) const;

    uint32_t dial(const std::wstring& number);
    uint32_t video_call(const std::wstring& number);
    bool answer(uint32_t line);
    bool hangup(uint32_t line);
    std::wstring get_line_phone(uint32_t line);
    int32_t get_line_respond_code(uint32_t line);
    bool is_videomode(uint32_t line);
    bool send_dtmf(const std::wstring& text);
    // Both ends of the call's sound; false when a sound device is missing (the call goes on).
    bool start_media(session_info& session);
    void play_ring_sound(int channel) { tones_.PlayRingSound(channel); }
    void stop_ring_sound(int channel) { tones_.StopRingSound(channel); }
    void stop_err_sound() { tones_.StopErrSound(); }
    void play_err_sound(const std::wstring& path);
    void load_tones() { tones_.load_all(); }
    // The end tone of an end reason (its prompt file), the hang-up tone.
    void play_end_tone(int32_t reason);
    void play_hangup_tone() { play_ring_sound(ring_hang_up); }
    // The video call's media (video_call_control.cpp).
    void destroy_video_talk();
    bool start_video_talk(uint32_t line, void* video_window);
    void start_video_media();
    // Presets 0-5: 1920x1080, 1280x720, 640x480, 352x288, 192x144, 640x480; only while a video
    // call is talking.
    void set_video_resolution(int index);
    void set_full_screen(int flag);
    void set_video_layout(int32_t mode) { video_.set_layout(mode); }
    int32_t video_layout_mode() const { return video_.layout_mode(); }
    // The video call's statistics as far as they can be read (the rest stays zero).
    void fill_video_stats(video_call_stats& out);
    // Which camera a video call opens (the camera manager's selection); unset: the first.
    void set_camera_source(std::function<int32_t()> source) { video_.set_camera_source(std::move(source)); }
    void next_video_layout() { video_.switch_layout(); }
    VideoManager& video() { return video_; }
    // The call's network quality 0-5: the video call's line, else 0 (no voice call measures it).
    int get_line_wifi_signal(uint32_t line);
    void set_mic_dev(const std::wstring& name);
    void set_speaker_dev(const std::wstring& name);
    // Bit 1 the microphone, bit 2 the speaker, from the sound-card service's lists and choices.
    void InitSdkMicSpeaker(int flags);
    // Appends the names of at most `camera_limit` cameras of the play library; their count.
    static constexpr int camera_limit = 20;
    int get_camera_list(std::vector<std::wstring>& names);
    // The admission of an incoming call (the SIP event's line, number and video flag).
    void on_incoming_call(uint32_t line, const std::wstring& number, bool video);

    // --- call records (call_records.cpp)
    // The row of the first session of the number into the call history, and the chat's call
    // message for an outgoing call to a user's account number.
    void write_call_record(const std::wstring& number);
    // One row for the sessions of a voice call that ends: as one call, or several parties.
    void write_call_records();

    // --- the SIP event thread and the UI records (sip_events.cpp)
    void StartSipEventThread();
    void StopSipEventThread();
    void on_sip_record(int32_t type, sip_ui_record& record);

    sipua::if_sip_api* sip() const { return env_.sip; }
    sipua::play_factory* play() const { return env_.play; }
    uint32_t reg_line() const { return reg_line_.load(); }
    uint32_t retry_pending() const { return retry_.pending(); }
    int64_t first_start_time() const { return first_start_time_; }
    void set_first_start_time(int64_t seconds) { first_start_time_ = seconds; }
    int64_t first_connect_time() const { return first_connect_time_; }
    int64_t last_end_time() const { return last_end_time_; }
    void set_last_end_time(int64_t seconds) { last_end_time_ = seconds; }

private:
    int32_t user_id() const;
    void post_number(int32_t event, const std::wstring& number, intptr_t lparam = 0);
    void zero_times();
    void on_sound_change(UiLib::EventArgs& args);
    void* device_manager() const;
    // The SIP event thread's side.
    void poll_events();
    void post_record(int32_t type, std::unique_ptr<sip_ui_record> record);
    void DoSipCallRinging(const sip_ui_record& record);
    void DoSipEventConnected(const sip_ui_record& record);
    void DoSipEventClosed(const sip_ui_record& record);
    void DoSipEventStreamlost(const sip_ui_record& record);
    void ended_event(session_info& session);
    void record_call(const std::wstring& number);
    void fill_record(data::icall_record_info& row, const session_info& session) const;
    bool chat_message_due(const session_info& session) const;
    void send_chat_record(const session_info& session, int64_t duration) const;
    // A web-service key as the service-address lookup reads it ("" when absent).
    std::wstring service_setting(const wchar_t* key) const;
    std::wstring local_setting(const wchar_t* key) const;
    int32_t local_int(const wchar_t* key) const;
    void apply_relay();
    std::string log_path() const;

    session_environment env_;
    std::atomic<uint32_t> reg_line_{0};  // also read by the retry timer's thread
    uint32_t last_reg_line_ = 0;
    int32_t sip_tcp_ = 1;
    retry_timer retry_;
    std::vector<std::unique_ptr<session_info>> sessions_;
    int64_t first_start_time_ = 0;
    int64_t first_connect_time_ = 0;
    int64_t last_end_time_ = 0;
    RingPlaySvc tones_;
    AudioManager audio_;
    VideoManager video_;
    UiLib::EventHandler sip_handler_;
    UiLib::EventHandler sound_handler_;
    std::atomic<bool> polling_{false};
    kx::utility::module_threads poller_;  // the SIP event thread
};

// The agent's debug lines into the plug-in's log (debug level).
void log_sip_debug_line(const char* line);

}  // namespace qel::callpad
