#include "meeting_engine/meeting_line.h"

#include <algorithm>
#include <cstring>

#include "meeting_engine/conf_codes.h"
#include "meeting_engine/meeting_protocol.h"

namespace qelconf {
namespace {

constexpr std::uint32_t kKeepAliveAfterMs = 10000;

std::size_t slot(request_kind kind) {
    return static_cast<std::size_t>(kind);
}

}  // namespace

CMeetingLine::CMeetingLine(Callback& session, IBufferFactory& buffers)
    : session_(session), buffers_(buffers) {}

CMeetingLine::~CMeetingLine() {
    disconnect();
    if (packet_) packet_->release();
}

void CMeetingLine::connect(const sockaddr_in& server, const std::string& user_name) {
    disconnect();
    // No thread of the old client runs any more: the stream starts afresh.
    if (packet_) packet_->release();
    packet_ = nullptr;
    packet_read_ = packet_size_ = header_read_ = 0;
    line_error_ = 0;
    user_name_ = user_name;
    std::unique_ptr<tcp_client> client = create_tcp_client(server, *this);
    tcp_client* started = client.get();
    {
        std::lock_guard hold(writer_mutex_);
        client_ = std::move(client);
        current_ = started;
    }
    start_tcp_client(*started);
}

void CMeetingLine::disconnect() {
    std::unique_ptr<tcp_client> old;
    {
        std::lock_guard hold(writer_mutex_);
        old = std::move(client_);
        current_ = nullptr;
    }
    old.reset();  // stops and joins its threads; their late callbacks find another current client
}

bool CMeetingLine::has_running_client() {
    std::lock_guard hold(writer_mutex_);
    return client_ && client_->is_running();
}

std::uint32_t CMeetingLine::queued_bytes() {
    std::lock_guard hold(writer_mutex_);
    return client_ ? client_->queued_bytes() : 0;
}

std::uint16_t CMeetingLine::next_sequence() {
    std::lock_guard hold(session_mutex_);
    return ++sequence_;
}

void CMeetingLine::begin_request(request_kind kind, pending_request& record) {
    std::lock_guard hold(session_mutex_);
    pending_[slot(kind)] = &record;
}

void CMeetingLine::end_request(request_kind kind, const pending_request& record) {
    std::lock_guard hold(session_mutex_);
    if (pending_[slot(kind)] == &record) pending_[slot(kind)] = nullptr;
}

bool CMeetingLine::holds_request(request_kind kind, const pending_request& record) {
    std::lock_guard hold(session_mutex_);
    return pending_[slot(kind)] == &record;
}

pending_request CMeetingLine::snapshot(const pending_request& record) {
    std::lock_guard hold(session_mutex_);
    return record;
}

std::string CMeetingLine::subject() {
    std::lock_guard hold(subject_mutex_);
    return subject_;
}

void CMeetingLine::set_subject(const char* text, std::size_t length) {
    std::lock_guard hold(subject_mutex_);
    subject_.assign(text ? text : "", text ? length : 0);
}

// ---- the client's reports

void CMeetingLine::on_connect(tcp_client* client, int error) {
    if (!is_current(client)) return;
    if (error == 0 && !user_name_.empty()) builder_.login(next_sequence(), user_name_);
    session_.on_connect_result(error);
}

// Waiting requests fail whatever the client: the one that closed may be the one they went out on.
void CMeetingLine::on_closed(tcp_client* client) {
    {
        std::lock_guard hold(session_mutex_);
        for (pending_request* record : pending_) {
            if (!record) continue;
            record->error = CONF_ERR_DISCONNECTED;
            record->waiting = 0;
        }
    }
    session_event_.set();
    if (is_current(client)) session_.on_disconnected();
}

void CMeetingLine::on_idle(tcp_client* client, std::uint32_t idle_ms) {
    if (is_current(client) && idle_ms >= kKeepAliveAfterMs) builder_.keepalive();
}

void CMeetingLine::on_data(tcp_client* client, const std::uint8_t* bytes, std::size_t length) {
    if (!is_current(client) || line_error_ != 0) return;
    chunk_ = bytes;
    chunk_length_ = length;
    chunk_position_ = 0;
    assemble();
    chunk_ = nullptr;
}

std::size_t CMeetingLine::read(void* buffer, std::size_t n) {
    n = std::min(n, chunk_length_ - chunk_position_);
    std::memcpy(buffer, chunk_ + chunk_position_, n);
    chunk_position_ += n;
    return n;
}

// Packets are cut from the stream whatever the chunks: a header, then a buffer of exactly the
// packet's size (at most 65539 bytes: the body length has 16 bits), filled as bytes arrive.
void CMeetingLine::assemble() {
    for (;;) {
        while (header_read_ < sizeof header_) {
            const std::size_t got = read(header_ + header_read_, sizeof header_ - header_read_);
            if (got == 0) return;
            header_read_ += got;
        }
        if (!packet_) {
            if (header_[0] != 0) return on_error(CONF_ERR_PROTOCOL);
            packet_size_ = meeting::HEADER_SIZE + (std::size_t{header_[2]} << 8 | header_[3]);
            packet_ = buffers_.create(packet_size_);
            if (!packet_) return on_error(CONF_ERR_PROTOCOL);
            std::memcpy(packet_->data(), header_, sizeof header_);
            packet_read_ = sizeof header_;
        }
        while (packet_read_ < packet_size_) {
            const std::size_t got = read(packet_->data() + packet_read_, packet_size_ - packet_read_);
            if (got == 0) return;
            packet_read_ += got;
        }
        IBuffer* packet = packet_;
        packet_ = nullptr;
        header_read_ = packet_read_ = 0;
        meeting::parse_server_packet(packet->data(), packet_size_, packet, *this);
        packet->release();
        if (line_error_ != 0) return;
    }
}

// ---- the writer: the client's lock from begin to end

void CMeetingLine::begin() {
    writer_mutex_.lock();
    if (client_) client_->lock();
}

void CMeetingLine::write(const void* data, std::size_t length) {
    if (client_) client_->append(data, static_cast<std::uint32_t>(length));
}

void CMeetingLine::end() {
    if (client_) client_->unlock();
    writer_mutex_.unlock();
}

// ---- parsed packets

template <class Also>
bool CMeetingLine::complete(request_kind kind, std::uint16_t seq, std::int32_t error, std::int32_t result,
                            Also also) {
    bool completed = false;
    {
        std::lock_guard hold(session_mutex_);
        pending_request* record = pending_[slot(kind)];
        if (record && record->seq == seq) {
            also(*record);
            record->error = error;
            record->result = result;
            record->waiting = 0;
            completed = true;
        }
    }
    if (completed) session_event_.set();
    return completed;
}

bool CMeetingLine::complete(request_kind kind, std::uint16_t seq, std::int32_t error, std::int32_t result) {
    return complete(kind, seq, error, result, [](pending_request&) {});
}

void CMeetingLine::on_error(std::int32_t code) {
    if (line_error_.exchange(code) != 0) return;
    session_.on_line_error(code);
}

void CMeetingLine::on_login_ok(std::uint16_t, std::int32_t user_id) {
    login_id_ = user_id;
    session_.on_login_result(0);
}

void CMeetingLine::on_login_failed(std::uint16_t, std::int32_t code, const char*) {
    session_.on_login_result(code);
}

// The room is listed before its waiter can see the answer (the list's lock nests inside the
// session lock, never the other way round).
void CMeetingLine::on_create_room_ok(std::uint16_t seq, std::int32_t room) {
    complete(request_kind::create_room, seq, 0, room, [&](const pending_request& record) {
        rooms_.add(room, record.room_name.data(), record.room_name.size());
    });
}

void CMeetingLine::on_create_room_failed(std::uint16_t seq, std::int32_t code, const char*) {
    complete(request_kind::create_room, seq, code);
}

void CMeetingLine::on_delete_room_ok(std::uint16_t seq, std::int32_t room) {
    rooms_.remove_first(room);
    complete(request_kind::delete_room, seq, 0);
}

void CMeetingLine::on_delete_room_failed(std::uint16_t seq, std::int32_t code, const char*) {
    complete(request_kind::delete_room, seq, code);
}

void CMeetingLine::on_enter_room_ok(std::uint16_t seq, std::int32_t room, std::uint32_t subject_length,
                                    const char* subject) {
    current_room_ = room;
    set_subject(subject, subject_length);
    // Out of every room: the members of the one left are nobody's company any more.
    if (room == 0) members_.clear();
    // Media are started (or stopped, for room 0) before the waiting caller returns.
    session_.on_enter_result(0, room);
    complete(request_kind::enter_room, seq, 0);
}

void CMeetingLine::on_enter_room_failed(std::uint16_t seq, std::int32_t code, const char*) {
    current_room_ = 0;
    set_subject(nullptr, 0);
    members_.clear();
    session_.on_enter_result(code, 0);
    complete(request_kind::enter_room, seq, code);
}

void CMeetingLine::on_room_list(std::uint16_t seq, const meeting::list_entry* entries, std::size_t count) {
    rooms_.replace(entries, count);
    complete(request_kind::room_list, seq, 0);
}

void CMeetingLine::on_room_list_failed(std::uint16_t seq, std::int32_t code, const char*) {
    complete(request_kind::room_list, seq, code);
}

void CMeetingLine::on_member_list(const meeting::list_entry* entries, std::size_t count) {
    members_.replace(entries, count);
    session_.on_members_changed();
}

void CMeetingLine::on_speakers(const std::int32_t ids[4]) {
    session_.on_speakers(ids);
}

void CMeetingLine::on_audio_config(std::int32_t user, const std::uint8_t* data, std::size_t length) {
    session_.on_audio_config(user, data, length);
}

void CMeetingLine::on_audio_data(const meeting::audio_header& header, const std::uint8_t* data,
                                 std::size_t length, IBuffer* packet) {
    session_.on_audio_data(header, data, length, packet);
}

void CMeetingLine::on_video_config(std::int32_t user, const std::uint8_t* data, std::size_t length) {
    session_.on_video_config(user, data, length);
}

void CMeetingLine::on_video_data(const meeting::video_header& header, const std::uint8_t* data,
                                 std::size_t length, IBuffer* packet) {
    session_.on_video_data(header, data, length, packet);
}

void CMeetingLine::on_member_joined(std::int32_t user, std::uint32_t name_length, const char* name) {
    members_.add(user, name, name_length);
    session_.on_members_changed();
}

void CMeetingLine::on_member_left(std::int32_t user) {
    if (members_.remove_first(user)) session_.on_members_changed();
}

void CMeetingLine::on_subject_changed(std::int32_t room, std::uint32_t length, const char* subject) {
    if (room == 0 || room != current_room_) return;
    set_subject(subject, length);
    session_.on_subject_changed();
}

void CMeetingLine::on_room_removed(std::int32_t room) {
    if (room == 0) return;
    rooms_.remove_first(room);
    if (room != current_room_) return;
    members_.clear();  // the room and its company are gone
    session_.on_room_removed();
}

}  // namespace qelconf
