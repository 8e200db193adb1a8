#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "meeting_engine/meeting_line.h"
#include "meeting_engine/qelconf.h"
#include "meeting_engine/speaker_slot.h"
#include "meeting_engine/stream_sender.h"

namespace qelconf {

// One conference session: the meeting line's state and requests, the stream sender while in a
// room and the four speaker positions' players.
// The line's and the sender's reports are public so tests can feed a session directly.
class video_conf_impl final : public if_video_conf,
                              public CMeetingLine::Callback,
                              public StreamSender::Callback {
public:
    video_conf_impl(event_dispatch& sink, if_audio_manager& audio, if_video_source* video);
    ~video_conf_impl();
    video_conf_impl(const video_conf_impl&) = delete;
    video_conf_impl& operator=(const video_conf_impl&) = delete;

    int login(const char* user_name, const char* server) override;
    void release() override;
    int create_room(any_item* room, const char* subject, int flag) override;
    int delete_room(std::int32_t room) override;
    int refresh_room_list() override;
    int enter_room(std::int32_t room) override;
    std::int32_t get_login_id() override { return line_.login_id(); }
    std::int32_t get_curr_room() override { return line_.current_room(); }
    const char* get_room_subject() override;
    if_any_list* get_room_list() override { return &line_.rooms(); }
    if_any_list* get_user_list() override { return &line_.members(); }
    int get_speakers(std::int32_t out[4]) override;
    int get_user(std::int32_t user, char* out, std::size_t out_size) override;
    int is_mic_on() override { return media_flags_ & meeting::FLAG_MICROPHONE; }
    void SetRoomSubject(std::int32_t room, const char* subject) override;
    void set_mic(int on) override;
    if_video_render_config* get_stream_render_config(int index) override;
    std::int32_t get_stream_user(int index) override;
    std::uint32_t set_video_size(std::uint32_t size) override;
    void set_camera(int on) override;
    int is_camera_on() override { return media_flags_ & meeting::FLAG_CAMERA; }

    // What tests watch: the packets still referenced, the sender, the players.
    long live_packets() const { return buffers_.live(); }
    StreamSender& sender() { return sender_; }
    speaker_slot& slot(int index) { return slots_[index]; }
    bool in_room() const { return in_room_; }

    // CMeetingLine::Callback
    void on_connect_result(int error) override;
    void on_disconnected() override;
    void on_line_error(int code) override;
    void on_login_result(int code) override;
    void on_room_removed() override;
    void on_enter_result(int code, std::int32_t room) override;
    void on_speakers(const std::int32_t ids[4]) override;
    void on_members_changed() override;
    void on_subject_changed() override;
    void on_audio_config(std::int32_t user, const std::uint8_t* data, std::size_t length) override;
    void on_audio_data(const meeting::audio_header& header, const std::uint8_t* data, std::size_t length,
                       IBuffer* packet) override;
    void on_video_config(std::int32_t user, const std::uint8_t* data, std::size_t length) override;
    void on_video_data(const meeting::video_header& header, const std::uint8_t* data, std::size_t length,
                       IBuffer* packet) override;
    // StreamSender::Callback
    void send_level(float level) override;
    void send_audio(const std::uint8_t* data, std::size_t length, std::uint32_t timestamp) override;
    void send_video(const std::uint8_t* data, std::size_t length, std::uint32_t timestamp, bool key_frame) override;
    void send_video_config(const std::uint8_t* data, std::size_t length) override;
    std::uint32_t queued_bytes() override { return line_.queued_bytes(); }
    void on_local_video(if_media_sample* sample) override;

private:
    // Sends with `build` (false: it did not fit) and waits for the answer; the error (0 success).
    template <class Build>
    std::int32_t request(request_kind kind, pending_request& record, std::int64_t limit_ms, Build build);
    bool may_send_media() const;
    void change_flags(std::uint16_t bit, bool on);
    void start_media();
    void stop_media();
    void event(std::int32_t code, std::int32_t data) { sink_.send_conf_event(code, data); }
    speaker_slot* slot_of(std::int32_t user);

    event_dispatch& sink_;
    if_audio_manager& audio_;
    CBufferFactory buffers_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> in_room_{false};
    std::atomic<std::uint16_t> media_flags_{meeting::FLAG_ALWAYS | meeting::FLAG_CAMERA};
    std::string subject_view_;  // the caller's copy behind get_room_subject

    std::mutex speaker_lock_;  // users, formats and flags of the slots; slot queue locks nest inside
    speaker_slot slots_[4];
    std::mutex media_lock_;  // starting and stopping media come from several threads
    StreamSender sender_;
    CMeetingLine line_;  // last: its threads stop before the members they report to go
};

}  // namespace qelconf
