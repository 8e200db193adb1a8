/*
 * Ties the conference together: it turns the caller's requests into messages on line_, takes the
 * line's reports, and starts and stops sound and pictures with the room. Four slots hold the
 * present speakers; received packets go to the slot of their user, while sender_ supplies the
 * local user's packets through the send methods. speaker_lock_ guards the slots, and media_lock_
 * keeps start_media and stop_media apart. Where both are needed, media_lock_ is taken first.
 */
#include "video_conf_impl.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "meeting_engine/conf_codes.h"
#include "meeting_engine/engine_clock.h"
#include "meeting_engine/resolve_ipv4.h"
#include "meeting_engine/trace.h"

namespace qelconf {
namespace {

using namespace std::chrono_literals;

constexpr std::uint16_t default_port = 1003;
constexpr std::size_t longest_host = 254;
constexpr std::size_t longest_user_name = 100;
constexpr std::int64_t answer_limit_ms = 5000;
constexpr std::int64_t delete_limit_ms = 4000;
// How often a waiter looks at its record and the clock; the limits are of winport's clock.
constexpr auto waiter_poll = 5ms;

// The first byte must be 33 to 127: an empty text, a leading space and, through the signed cast,
// bytes of 128 and above all fail.
bool starts_above_space(const char* text) {
    return text != nullptr && static_cast<signed char>(text[0]) > 32;
}

// "host" or "host:port" (1..65535, decimal digits only).
bool parse_server(const char* server, std::string& host, std::uint16_t& port) {
    if (!starts_above_space(server)) return false;
    const char* colon = std::strchr(server, ':');
    host.assign(server, colon ? static_cast<std::size_t>(colon - server) : std::strlen(server));
    if (host.size() > longest_host) return false;
    port = default_port;
    if (!colon) return true;
    const char* digits = colon + 1;
    const std::size_t n = std::strlen(digits);
    // strtol alone would accept signs and leading spaces. Five digits at most also keep it from
    // overflowing; 70000 gets through here and fails the range test.
    if (n == 0 || n > 5 || std::strspn(digits, "0123456789") != n) return false;
    const long value = std::strtol(digits, nullptr, 10);
    if (value < 1 || value > 65535) return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

}  // namespace

video_conf_impl::video_conf_impl(event_dispatch& sink, if_audio_manager& audio, if_video_source* video)
    : sink_(sink), audio_(audio), sender_(audio, video), line_(*this, buffers_) {
    // Must come before the sender starts, since its thread calls the callback without a null test.
    sender_.set_callback(this);
}

video_conf_impl::~video_conf_impl() {
    connected_ = false;
    in_room_ = false;
    // Ends the sender thread before the line goes, because that thread sends through line_.
    stop_media();
    line_.disconnect();
    std::lock_guard<std::mutex> guard(speaker_lock_);
    for (speaker_slot& s : slots_) s.video.flush();
}

// A return of 1 means only that connecting has begun; the outcome arrives through
// on_connect_result.
int video_conf_impl::login(const char* user_name, const char* server) {
    std::string host;
    std::uint16_t port = 0;
    if (!parse_server(server, host, port)) return 0;
    sockaddr_in address{};
    if (!resolve_ipv4(host.c_str(), port, &address)) return 0;
    // Up to here a bad server leaves the present session alone. From here on it is given up, even
    // if the user name is then refused.
    connected_ = false;
    in_room_ = false;
    stop_media();
    line_.disconnect();
    if (!starts_above_space(user_name) || std::strlen(user_name) > longest_user_name) return 0;
    line_.connect(address, user_name);
    return 1;
}

void video_conf_impl::release() {
    // The object has to come from new, and nothing may use it after this call.
    delete this;
}

// Sends one request and blocks until its answer, a timeout or the loss of the request. Returns 0
// or an error code.
template <class Build>
std::int32_t video_conf_impl::request(request_kind kind, pending_request& record, std::int64_t limit_ms,
                                      Build build) {
    record.seq = line_.next_sequence();
    const std::int64_t started = engine_now_ms();
    // Registered before the message goes out, so that a quick answer finds its record. The record
    // lives on the caller's stack, so each way out has to call end_request.
    line_.begin_request(kind, record);
    if (!build(record.seq)) {
        line_.end_request(kind, record);
        return CONF_ERR_PROTOCOL;
    }
    std::int32_t error = 0;
    for (;;) {
        line_.session_event().wait_for(waiter_poll);
        // Works on a copy taken by the line, because the answer is written from elsewhere while
        // this loop runs.
        const pending_request now = line_.snapshot(record);
        // Tested before the time limit, so an answer that arrives just at the limit still counts.
        if (now.waiting == 0) {
            error = now.error;
            break;
        }
        // A request the line no longer holds can get no answer, so it ends as a timeout without
        // waiting for the limit.
        if (!line_.holds_request(kind, record) || engine_now_ms() - started >= limit_ms) {
            error = CONF_ERR_TIMEOUT;
            break;
        }
    }
    line_.end_request(kind, record);
    return error;
}

int video_conf_impl::create_room(any_item* room, const char* subject, int flag) {
    if (room == nullptr || room->name == nullptr || room->name[0] == '\0' || !line_.has_running_client()) return 0;
    pending_request record;
    record.room_name = room->name;
    const std::int32_t error = request(request_kind::create_room, record, answer_limit_ms, [&](std::uint16_t seq) {
        return line_.builder().create_room(seq, room->name, flag != 0, subject ? subject : "");
    });
    if (error != 0) return 0;
    // The caller's item gets its id only on success; after a failure it is unchanged.
    room->id = line_.snapshot(record).result;
    return 1;
}

int video_conf_impl::delete_room(std::int32_t room) {
    if (!line_.has_running_client()) return 0;
    pending_request record;
    return request(request_kind::delete_room, record, delete_limit_ms,
                   [&](std::uint16_t seq) { return line_.builder().delete_room(seq, room); }) == 0;
}

int video_conf_impl::refresh_room_list() {
    if (!line_.has_running_client()) return 0;
    pending_request record;
    return request(request_kind::room_list, record, answer_limit_ms,
                   [&](std::uint16_t seq) { return line_.builder().room_list(seq); }) == 0;
}

int video_conf_impl::enter_room(std::int32_t room) {
    if (!line_.has_running_client()) return 0;
    pending_request record;
    return request(request_kind::enter_room, record, answer_limit_ms, [&](std::uint16_t seq) {
               return line_.builder().enter_room(seq, room, media_flags_);
           }) == 0;
}

const char* video_conf_impl::get_room_subject() {
    // The copy keeps the returned pointer valid until the next call, which may replace the text.
    subject_view_ = line_.subject();
    return subject_view_.c_str();
}

int video_conf_impl::get_speakers(std::int32_t out[4]) {
    if (out == nullptr) return 0;
    std::lock_guard<std::mutex> guard(speaker_lock_);
    int n = 0;
    // Empty slots are skipped, so a position in out is not a slot index: users 7, 0, 9, 0 give 7,
    // 9 and a return of 2.
    for (const speaker_slot& s : slots_)
        if (s.user != 0) out[n++] = s.user;
    return n;
}

int video_conf_impl::get_user(std::int32_t user, char* out, std::size_t out_size) {
    if (out == nullptr || out_size == 0) return 0;
    CAnyList& members = line_.members();
    // The list itself serves as the lock, and holding it keeps the item and its name in place
    // while they are copied.
    std::lock_guard<CAnyList> guard(members);
    for (int i = members.size() - 1; i >= 0; --i) {
        const any_item* item = members.at(i);
        if (item == nullptr || item->id != user) continue;
        // A long name is cut to leave room for the end mark: an out_size of 8 stores at most 7
        // bytes.
        const std::size_t n = std::min(std::strlen(item->name), out_size - 1);
        std::memcpy(out, item->name, n);
        out[n] = '\0';
        return 1;
    }
    return 0;
}

void video_conf_impl::SetRoomSubject(std::int32_t room, const char* subject) {
    trace("SetRoomSubject() enter\n");
    if (room != 0 && line_.has_running_client())
        line_.builder().set_subject(line_.next_sequence(), room, subject ? subject : "");
    trace("SetRoomSubject() leave\n");
}

void video_conf_impl::change_flags(std::uint16_t bit, bool on) {
    const std::uint16_t before = media_flags_;
    const std::uint16_t after = on ? before | bit : before & ~bit;
    // Stored even without a connection, because enter_room sends the flags along; a message of its
    // own goes out only for a real change.
    media_flags_ = after;
    if (after != before && connected_) line_.builder().set_flags(line_.next_sequence(), after);
}

void video_conf_impl::set_mic(int on) {
    change_flags(meeting::FLAG_MICROPHONE, on != 0);
}

void video_conf_impl::set_camera(int on) {
    change_flags(meeting::FLAG_CAMERA, on != 0);
    std::lock_guard<std::mutex> guard(speaker_lock_);
    for (speaker_slot& s : slots_) {
        s.camera = on != 0;
        s.update_shown();
    }
}

if_video_render_config* video_conf_impl::get_stream_render_config(int index) {
    // The unsigned cast lets one test cover negative values too: -1 becomes 65535 and is refused.
    const auto at = static_cast<std::uint16_t>(index);
    return at <= 3 ? &slots_[at].video : nullptr;
}

std::int32_t video_conf_impl::get_stream_user(int index) {
    const auto at = static_cast<std::uint16_t>(index);
    if (at > 3) return 0;
    std::lock_guard<std::mutex> guard(speaker_lock_);
    return slots_[at].user;
}

// Takes width in the high half and height in the low, and picks one of three capture sizes by the
// smaller side. 320 by 240 has 240, which is above 144 but within 288, so 352 by 288 is chosen.
std::uint32_t video_conf_impl::set_video_size(std::uint32_t size) {
    const std::uint32_t m = std::min(size >> 16, size & 0xFFFF);
    // If either side is zero this stays 0, which makes the sender skip video; the result is then
    // the height as given.
    std::uint32_t chosen = 0;
    std::uint32_t result = size & 0xFFFF;
    if (m != 0) {
        chosen = m <= 144 ? 0x00C00090u : m <= 288 ? 0x01600120u : 0x028001E0u;
        result = chosen;
    }
    sender_.set_capture_size(chosen);
    return result;
}

// ---- media

void video_conf_impl::start_media() {
    std::lock_guard<std::mutex> media(media_lock_);
    {
        std::lock_guard<std::mutex> guard(speaker_lock_);
        const bool camera = (media_flags_ & meeting::FLAG_CAMERA) != 0;
        for (speaker_slot& s : slots_) {
            s.camera = camera;
            s.update_shown();
        }
    }
    // A decoder is opened before its stream becomes a play job, since fill uses it without a lock.
    // A stream without a decoder is not played.
    for (speaker_slot& s : slots_)
        if (s.audio.open_decoder()) audio_.add_play_job(&s.audio);
    sender_.start();
}

// Can be called when nothing was started. Must not be called with speaker_lock_ held, as
// start_media takes the two locks in the other order.
void video_conf_impl::stop_media() {
    std::lock_guard<std::mutex> media(media_lock_);
    for (speaker_slot& s : slots_) {
        // Taken from playback first, because fill may use the decoder that is released below.
        audio_.remove_play_job(&s.audio);
        s.audio.flush();
        s.audio.release_decoder();
    }
    sender_.stop();
}

// ---- the line's reports

void video_conf_impl::on_connect_result(int error) {
    connected_ = error == 0;
    if (error != 0) in_room_ = false;
    event(CONF_EVT_CONNECT_RESULT, error);
}

void video_conf_impl::on_disconnected() {
    connected_ = false;
    in_room_ = false;
    stop_media();
    event(CONF_EVT_DISCONNECTED, 0);
}

void video_conf_impl::on_line_error(int code) {
    event(CONF_EVT_LINE_ERROR, code);
}

void video_conf_impl::on_login_result(int code) {
    event(CONF_EVT_LOGIN_RESULT, code);
}

void video_conf_impl::on_room_removed() {
    in_room_ = false;
    stop_media();
    event(CONF_EVT_ROOM_REMOVED, line_.current_room());
}

void video_conf_impl::on_enter_result(int code, std::int32_t room) {
    // Success with room 0 means being in no room, so media stops then too.
    in_room_ = code == 0 && room != 0;
    if (!in_room_) {
        stop_media();
    } else if (connected_) {
        start_media();
    }
}

void video_conf_impl::on_speakers(const std::int32_t ids[4]) {
    const std::int32_t self = line_.login_id();
    // An id of 0 marks an empty slot as well, so without the second test a user not yet logged in
    // would pass for a speaker.
    sender_.set_speaker(std::find(ids, ids + 4, self) != ids + 4 && self != 0);
    {
        std::lock_guard<std::mutex> guard(speaker_lock_);
        for (int i = 0; i < 4; ++i) {
            speaker_slot& s = slots_[i];
            // A speaker who keeps the same slot plays on without a break; only changed slots are
            // flushed.
            if (s.user == ids[i]) continue;
            s.user = ids[i];
            s.audio.flush();
            s.video.flush();
            // The new user's stream may be joined midway, and pictures before a key frame could
            // not be decoded.
            s.waiting_for_key_frame = true;
            s.update_shown();
        }
    }
    // Sent after the lock is released, so that a sink which calls get_speakers at once does not
    // deadlock.
    event(CONF_EVT_SPEAKERS_CHANGED, 0);
}

void video_conf_impl::on_members_changed() {
    event(CONF_EVT_MEMBERS_CHANGED, 0);
}

void video_conf_impl::on_subject_changed() {
    event(CONF_EVT_SUBJECT_CHANGED, 0);
}

void video_conf_impl::on_audio_config(std::int32_t, const std::uint8_t*, std::size_t) {}

// Expects speaker_lock_ to be held. User 0 is refused, since it would match an empty slot.
speaker_slot* video_conf_impl::slot_of(std::int32_t user) {
    if (user == 0) return nullptr;
    for (speaker_slot& s : slots_)
        if (s.user == user) return &s;
    return nullptr;
}

void video_conf_impl::on_audio_data(const meeting::audio_header& header, const std::uint8_t* data,
                                    std::size_t length, IBuffer* packet) {
    std::lock_guard<std::mutex> guard(speaker_lock_);
    speaker_slot* s = slot_of(header.user);
    // With a full queue the new packet is dropped, before the work of making a sample for it.
    if (s == nullptr || s->audio.queued() >= AudioStreamPlay::queue_limit) return;
    if_media_sample* sample = make_sample_from_packet(packet, data, static_cast<unsigned>(length),
                                                      header.timestamp, fourcc_opus, 0);
    if (sample != nullptr && !s->audio.push(sample)) sample->release();
}

void video_conf_impl::on_video_config(std::int32_t user, const std::uint8_t* data, std::size_t length) {
    std::lock_guard<std::mutex> guard(speaker_lock_);
    speaker_slot* s = slot_of(user);
    if (s == nullptr) return;
    // Codec 0 marks an unusable format and makes on_video_data drop pictures until a readable
    // record arrives.
    if (!meeting::read_video_format_record(data, length, s->format)) s->format.codec = 0;
}

void video_conf_impl::on_video_data(const meeting::video_header& header, const std::uint8_t* data,
                                    std::size_t length, IBuffer* packet) {
    std::lock_guard<std::mutex> guard(speaker_lock_);
    speaker_slot* s = slot_of(header.user);
    if (s == nullptr || s->format.codec == 0) return;
    const bool key = (header.flags & meeting::VIDEO_FLAG_KEY_BIT) != 0;
    if (!key && s->waiting_for_key_frame) return;
    if (key) s->waiting_for_key_frame = false;
    if_media_sample* sample = make_sample_from_packet(packet, data, static_cast<unsigned>(length), header.timestamp,
                                                      s->format.codec, key ? 1 : 0);
    if (sample == nullptr) return;
    const video_format format{s->format.codec, s->format.width, s->format.height, s->format.extra};
    // get_frame reads this attribute to choose size and decoder, and gives no picture for a sample
    // without it.
    sample->set_attribute(attribute_video_format, &format, sizeof format);
    // The queue takes over the reference, so there is no release here.
    s->video.push_encoded(sample);
}

// ---- the sender's sends

bool video_conf_impl::may_send_media() const {
    return connected_ && line_.current_room() != 0;
}

void video_conf_impl::send_level(float level) {
    if (!in_room_) return;
    const long rounded = std::lround(level);
    // Rounded and then limited to 0 to 100: 99.6 is sent as 100, and a negative level as 0.
    line_.builder().audio_level(static_cast<std::int32_t>(std::clamp(rounded, 0L, 100L)));
}

void video_conf_impl::send_audio(const std::uint8_t* data, std::size_t length, std::uint32_t timestamp) {
    if (may_send_media() && line_.has_running_client())
        line_.builder().audio_data(line_.login_id(), timestamp, data, length);
}

void video_conf_impl::send_video(const std::uint8_t* data, std::size_t length, std::uint32_t timestamp,
                                 bool key_frame) {
    if (may_send_media() && line_.has_running_client())
        line_.builder().video_data(line_.login_id(), timestamp, key_frame, data, length);
}

void video_conf_impl::send_video_config(const std::uint8_t* data, std::size_t length) {
    if (may_send_media() && line_.has_running_client())
        line_.builder().video_config(line_.login_id(), data, length);
}

void video_conf_impl::on_local_video(if_media_sample* sample) {
    video_format format{};
    // Lets through only the raw formats that get_frame can show without a decoder, and no empty
    // pictures.
    if (sample == nullptr || sample->get_attribute(attribute_video_format, &format, sizeof format) != sizeof format ||
        (format.fourcc != fourcc_i420 && format.fourcc != fourcc_bgra) || format.width == 0 || format.height == 0)
        return;
    std::lock_guard<std::mutex> guard(speaker_lock_);
    // The local user has a slot only while being a speaker, so at other times the picture is
    // ignored. push_local adds its own reference.
    if (speaker_slot* s = slot_of(line_.login_id())) s->video.push_local(sample);
}

}  // namespace qelconf
