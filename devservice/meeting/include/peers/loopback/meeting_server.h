#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "peers/loopback/tcp.h"

namespace loopback {

// A client packet as the meeting server received it.
struct MeetingRecord {
    std::uint64_t link = 0;
    std::int32_t user = 0;  // 0 before the link's login
    std::uint8_t type = 0;
    std::string body;
};

// A room as the server keeps it: members in the order they entered; the first four speak.
struct MeetingRoom {
    std::int32_t id = 0;
    std::string name;
    std::uint16_t flag = 0;
    std::string subject;
    std::vector<std::int32_t> members;
};

// The meeting server on 127.0.0.1, written from the meeting protocol's tables: login (the user name
// is the decimal user id; the protocol carries no credential), room list, create, delete, enter
// and leave (room 0), subject, flags, member lists and joins and leaves, the four speakers (the
// first four to enter), room removal, and the relay of a speaker's audio, video and video format
// to the room's other members, stamped with the speaker's own id; a member who enters gets each
// speaker's last video format after the member list. Tests script it: withheld answers, error
// answers, raw bytes and closed connections; every received packet is counted by type and every
// one but media (audio, video, video formats) is recorded.
class MeetingServer {
public:
    MeetingServer() = default;
    MeetingServer(const MeetingServer&) = delete;
    MeetingServer& operator=(const MeetingServer&) = delete;
    ~MeetingServer() { stop(); }

    // Listens on 127.0.0.1:port (0 picks a free port); false with last_error() when it cannot.
    bool start(std::uint16_t port);
    std::uint16_t port() const { return listener_.port(); }
    const std::string& last_error() const { return error_; }
    // Closes every connection and joins every thread.
    void stop();

    // Answers to `command` (a request's packet type) are withheld (never sent) while set.
    void withhold_answers(std::uint8_t command, bool withhold);
    // Answers to `command` carry this error code (and the text, when given) instead of a result.
    void refuse(std::uint8_t command, std::int32_t code, std::optional<std::string> text = std::nullopt);
    void allow(std::uint8_t command);
    // Bytes written as they are to every connection, in pieces of the given sizes (the rest last)
    // with `pause` between them.
    void send_raw(const std::string& bytes, const std::vector<std::size_t>& pieces = {},
                  std::chrono::milliseconds pause = std::chrono::milliseconds(30));
    // Ends every connection from the server's side.
    void close_connections();

    std::int32_t add_room(const std::string& name, const std::string& subject = "");
    // A room whose members (in this order; the first four speak) sit in it without connections:
    // what a large conference looks like to the client that enters it.
    std::int32_t add_room(const std::string& name, const std::string& subject, std::vector<std::int32_t> members);
    std::vector<MeetingRoom> rooms() const;
    // The packets received so far, media left out.
    std::vector<MeetingRecord> received() const;
    // Connections whose reading has not ended.
    std::size_t connections() const;
    // Waits until `count` packets of `type` (media too) have been received; false when `timeout`
    // passed first.
    bool wait_for(std::uint8_t type, std::size_t count, std::chrono::milliseconds timeout) const;
    // Called for each received packet, on the connection's thread.
    void set_observer(std::function<void(const MeetingRecord&)> observer);

private:
    struct Link;
    class Outbox;
    struct Refusal {
        std::int32_t code;
        std::optional<std::string> text;
    };

    void accept(Socket socket);
    // Joins and forgets the links whose reading ended.
    void drop_closed_links();
    void serve(const std::shared_ptr<Link>& link);
    void handle(const std::shared_ptr<Link>& link, std::uint8_t type, const std::string& body);
    // The request's outcome; false when the request was malformed (then it is left unanswered).
    bool request_locked(Outbox& out, const std::shared_ptr<Link>& link, std::uint8_t type,
                        const std::string& body);
    void answer_locked(Outbox& out, const std::shared_ptr<Link>& link, std::uint16_t seq,
                       std::uint8_t command, const std::string& fields);
    void enter_locked(Outbox& out, const std::shared_ptr<Link>& link, std::uint16_t seq, std::int32_t room_id,
                      std::uint16_t flags);
    void leave_locked(Outbox& out, Link& link);
    void relay_locked(Outbox& out, Link& link, std::uint8_t type, std::string body);
    void speakers_locked(Outbox& out, const MeetingRoom& room);
    void to_room_locked(Outbox& out, const MeetingRoom& room, const std::string& packet, const Link* except);
    std::shared_ptr<Link> link_of_locked(std::int32_t user) const;
    MeetingRoom* room_locked(std::int32_t id);

    Listener listener_;
    std::string error_;
    mutable std::mutex mutex_;
    mutable std::condition_variable received_changed_;
    std::list<std::shared_ptr<Link>> links_;
    std::uint64_t next_link_ = 1;
    std::vector<MeetingRoom> rooms_;
    std::int32_t next_room_ = 1;
    std::map<std::uint8_t, Refusal> refusals_;
    std::map<std::uint8_t, bool> withheld_;
    std::vector<MeetingRecord> received_;
    std::map<std::uint8_t, std::size_t> received_counts_;
    // The last video format record each speaker sent, stamped, by room and user.
    std::map<std::pair<std::int32_t, std::int32_t>, std::string> video_formats_;
    std::function<void(const MeetingRecord&)> observer_;
};

}  // namespace loopback
