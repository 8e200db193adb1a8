#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <winport/event.h>

#include "meeting_engine/any_list.h"
#include "meeting_engine/buffer.h"
#include "meeting_engine/meeting_builder.h"
#include "meeting_engine/meeting_parser.h"
#include "meeting_engine/tcp_client.h"

namespace qelconf {

// Reads from the chunk being processed: the bytes copied.
class IStreamReader {
public:
    virtual std::size_t read(void* buffer, std::size_t n) = 0;

protected:
    ~IStreamReader() = default;
};

// A synchronous request waiting for its answer; lives on the waiting caller's stack.
struct pending_request {
    int waiting = 1;
    std::uint16_t seq = 0;
    std::int32_t error = 0;
    std::int32_t result = 0;  // the new room's id for create
    std::string room_name;    // create only
};

enum class request_kind { create_room, room_list, enter_room, delete_room };

// The meeting-server protocol over one TCP client per login: cuts the received stream into
// packets, parses them, keeps the session state they change (login id, current room, subject,
// room and member lists, the waiting requests) and reports to the session. Requests are written
// through builder(), whose packets reach the client whole.
class CMeetingLine : private tcp_client::callback,
                     private IStreamReader,
                     private meeting::IClientParserCallback,
                     private meeting::ClientPacketBuilder::IWriter {
public:
    // How the line reports to the session, on the line's threads.
    class Callback {
    public:
        virtual void on_connect_result(int error) = 0;
        virtual void on_disconnected() = 0;
        virtual void on_line_error(int code) = 0;
        virtual void on_login_result(int code) = 0;
        virtual void on_room_removed() = 0;
        virtual void on_enter_result(int code, std::int32_t room) = 0;
        virtual void on_speakers(const std::int32_t ids[4]) = 0;
        virtual void on_members_changed() = 0;
        virtual void on_subject_changed() = 0;
        virtual void on_audio_config(std::int32_t user, const std::uint8_t* data, std::size_t length) = 0;
        virtual void on_audio_data(const meeting::audio_header& header, const std::uint8_t* data,
                                   std::size_t length, IBuffer* packet) = 0;
        virtual void on_video_config(std::int32_t user, const std::uint8_t* data, std::size_t length) = 0;
        virtual void on_video_data(const meeting::video_header& header, const std::uint8_t* data,
                                   std::size_t length, IBuffer* packet) = 0;

    protected:
        ~Callback() = default;
    };

    CMeetingLine(Callback& session, IBufferFactory& buffers);
    CMeetingLine(const CMeetingLine&) = delete;
    CMeetingLine& operator=(const CMeetingLine&) = delete;
    ~CMeetingLine();

    // Drops any previous client (its threads stopped and joined), clears the line error and
    // connects a new one; the login request goes out once connected when the name is not empty.
    void connect(const sockaddr_in& server, const std::string& user_name);
    // Drops the client: its threads are stopped and joined, and none of its callbacks reaches the
    // session any more.
    void disconnect();
    // A client whose connection has not stopped.
    bool has_running_client();
    std::uint32_t queued_bytes();

    meeting::ClientPacketBuilder& builder() { return builder_; }
    // The next sequence number (the first is 1; wraps).
    std::uint16_t next_sequence();

    // Waiting requests: one slot per kind, under the session lock; a newer waiter supersedes the
    // older. Completions set the session event.
    void begin_request(request_kind kind, pending_request& record);
    // Clears the slot when it still holds the record.
    void end_request(request_kind kind, const pending_request& record);
    // Whether the slot still holds the record, read under the session lock.
    bool holds_request(request_kind kind, const pending_request& record);
    // Reads the record's state under the session lock.
    pending_request snapshot(const pending_request& record);
    winport::Event& session_event() { return session_event_; }

    std::int32_t login_id() const { return login_id_; }
    std::int32_t current_room() const { return current_room_; }
    std::string subject();
    std::int32_t line_error() const { return line_error_; }
    CAnyList& rooms() { return rooms_; }
    CAnyList& members() { return members_; }

private:
    // tcp_client::callback
    void on_connect(tcp_client* client, int error) override;
    void on_closed(tcp_client* client) override;
    void on_data(tcp_client* client, const std::uint8_t* bytes, std::size_t length) override;
    void on_idle(tcp_client* client, std::uint32_t idle_ms) override;
    // IStreamReader
    std::size_t read(void* buffer, std::size_t n) override;
    // ClientPacketBuilder::IWriter
    void begin() override;
    void write(const void* data, std::size_t length) override;
    void end() override;
    // meeting::IClientParserCallback
    void on_error(std::int32_t code) override;
    void on_login_ok(std::uint16_t seq, std::int32_t user_id) override;
    void on_login_failed(std::uint16_t seq, std::int32_t code, const char* text) override;
    void on_create_room_ok(std::uint16_t seq, std::int32_t room) override;
    void on_create_room_failed(std::uint16_t seq, std::int32_t code, const char* text) override;
    void on_delete_room_ok(std::uint16_t seq, std::int32_t room) override;
    void on_delete_room_failed(std::uint16_t seq, std::int32_t code, const char* text) override;
    void on_enter_room_ok(std::uint16_t seq, std::int32_t room, std::uint32_t subject_length,
                          const char* subject) override;
    void on_enter_room_failed(std::uint16_t seq, std::int32_t code, const char* text) override;
    void on_room_list(std::uint16_t seq, const meeting::list_entry* entries, std::size_t count) override;
    void on_room_list_failed(std::uint16_t seq, std::int32_t code, const char* text) override;
    void on_member_list(const meeting::list_entry* entries, std::size_t count) override;
    void on_speakers(const std::int32_t ids[4]) override;
    void on_audio_config(std::int32_t user, const std::uint8_t* data, std::size_t length) override;
    void on_audio_data(const meeting::audio_header& header, const std::uint8_t* data, std::size_t length,
                       IBuffer* packet) override;
    void on_video_config(std::int32_t user, const std::uint8_t* data, std::size_t length) override;
    void on_video_data(const meeting::video_header& header, const std::uint8_t* data, std::size_t length,
                       IBuffer* packet) override;
    void on_member_joined(std::int32_t user, std::uint32_t name_length, const char* name) override;
    void on_member_left(std::int32_t user) override;
    void on_subject_changed(std::int32_t room, std::uint32_t length, const char* subject) override;
    void on_room_removed(std::int32_t room) override;

    bool is_current(tcp_client* client) const { return client != nullptr && client == current_.load(); }
    // Completes the request of that kind when its sequence matches; true when it did. `also` runs
    // under the session lock with the record before it is released.
    template <class Also>
    bool complete(request_kind kind, std::uint16_t seq, std::int32_t error, std::int32_t result, Also also);
    bool complete(request_kind kind, std::uint16_t seq, std::int32_t error, std::int32_t result = 0);
    void assemble();
    void set_subject(const char* text, std::size_t length);

    Callback& session_;
    IBufferFactory& buffers_;
    meeting::ClientPacketBuilder builder_{*this};

    // The client and its writers: held from a writer's begin to its end, and while the client is
    // swapped (never while one is destroyed).
    std::mutex writer_mutex_;
    std::unique_ptr<tcp_client> client_;
    std::atomic<tcp_client*> current_{nullptr};
    std::string user_name_;  // written before the client starts

    // The session lock: sequence counter and waiting requests.
    std::mutex session_mutex_;
    std::uint16_t sequence_ = 0;
    pending_request* pending_[4] = {};
    winport::Event session_event_{winport::Event::Reset::automatic};

    std::atomic<std::int32_t> line_error_{0};
    std::atomic<std::int32_t> login_id_{0};
    std::atomic<std::int32_t> current_room_{0};
    std::mutex subject_mutex_;
    std::string subject_;
    CAnyList rooms_;
    CAnyList members_;

    // Receive thread only: the chunk being processed and the packet being assembled.
    const std::uint8_t* chunk_ = nullptr;
    std::size_t chunk_length_ = 0;
    std::size_t chunk_position_ = 0;
    IBuffer* packet_ = nullptr;
    std::size_t packet_read_ = 0;
    std::size_t packet_size_ = 0;
    std::uint8_t header_[4] = {};
    std::size_t header_read_ = 0;
};

}  // namespace qelconf
