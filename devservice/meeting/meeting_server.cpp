#include "peers/loopback/meeting_server.h"

#include <algorithm>
#include <charconv>
#include <deque>
#include <thread>
#include <utility>

namespace loopback {
namespace {

// The protocol's packet types and field tags, as its tables give them.
enum : std::uint8_t {
    LOGIN = 0x01,
    RESPONSE = 0x02,
    ROOM_LIST = 0x11,
    CREATE_ROOM = 0x12,
    DELETE_ROOM = 0x13,
    ENTER_ROOM = 0x14,
    MEMBER_LIST = 0x15,
    SPEAKERS = 0x16,
    SET_SUBJECT = 0x17,
    SET_FLAGS = 0x18,
    AUDIO_DATA = 0x21,
    VIDEO_CONFIG = 0x30,
    VIDEO_DATA = 0x31,
    MEMBER_JOINED = 0x50,
    MEMBER_LEFT = 0x51,
    SUBJECT_CHANGED = 0x52,
    ROOM_REMOVED = 0x58,
};
enum : std::uint8_t {
    ERROR_CODE = 0x01,
    ERROR_TEXT = 0x02,
    VERSION = 0x05,
    COMMAND = 0x06,
    SEQ = 0x07,
    USER_NAME = 0x11,
    USER_ID = 0x12,
    MEDIA_FLAGS = 0x13,
    AUDIO_HEADER = 0x15,
    VIDEO_HEADER = 0x16,
    ROOM_NAME = 0x21,
    ROOM_ID = 0x22,
    SUBJECT = 0x23,
    ROOM_FLAG = 0x24,
};
constexpr std::uint32_t kVersion = 0x20180115;
constexpr std::size_t kSpeakers = 4;

bool is_media(std::uint8_t type) {
    return type == AUDIO_DATA || type == VIDEO_DATA || type == VIDEO_CONFIG;
}

// The server's own error codes (the protocol leaves them to the server).
constexpr std::int32_t kNotAUserId = 1;
constexpr std::int32_t kNoSuchRoom = 2;
constexpr std::int32_t kWrongVersion = 3;
constexpr std::int32_t kNotLoggedIn = 4;

std::string u16(std::uint16_t value) {
    return {static_cast<char>(value >> 8), static_cast<char>(value)};
}
std::string u32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}
std::string field16(std::uint8_t tag, std::uint16_t value) {
    return static_cast<char>(tag) + u16(value);
}
std::string field32(std::uint8_t tag, std::int32_t value) {
    return static_cast<char>(tag) + u32(static_cast<std::uint32_t>(value));
}
std::string text_field(std::uint8_t tag, const std::string& text) {
    return static_cast<char>(tag) + u16(static_cast<std::uint16_t>(text.size())) + text + '\0';
}
std::string error_fields(std::int32_t code, const std::optional<std::string>& text) {
    return field32(ERROR_CODE, code) + (text ? text_field(ERROR_TEXT, *text) : std::string());
}
// Bodies never exceed the 16 bits: the fields the server writes are short, a relayed body keeps
// the length it came with.
std::string packet(std::uint8_t type, const std::string& body) {
    return std::string{'\0', static_cast<char>(type)} + u16(static_cast<std::uint16_t>(body.size())) + body;
}
std::string member_fields(std::int32_t user) {
    return field32(USER_ID, user) + text_field(USER_NAME, std::to_string(user));
}

// Reads a request's fields in order; a field that is not there fails the request.
class Fields {
public:
    explicit Fields(const std::string& body) : body_(body) {}

    bool u16(std::uint8_t tag, std::uint16_t& value) {
        if (!tagged(tag, 2)) return false;
        value = static_cast<std::uint16_t>(byte(1) << 8 | byte(2));
        at_ += 3;
        return true;
    }
    bool u32(std::uint8_t tag, std::uint32_t& value) {
        if (!tagged(tag, 4)) return false;
        value = std::uint32_t{byte(1)} << 24 | std::uint32_t{byte(2)} << 16 | std::uint32_t{byte(3)} << 8 |
                byte(4);
        at_ += 5;
        return true;
    }
    bool i32(std::uint8_t tag, std::int32_t& value) {
        std::uint32_t raw = 0;
        if (!u32(tag, raw)) return false;
        value = static_cast<std::int32_t>(raw);
        return true;
    }
    bool text(std::uint8_t tag, std::string& value) {
        if (!tagged(tag, 3)) return false;
        const std::size_t length = static_cast<std::size_t>(byte(1) << 8 | byte(2));
        if (at_ + 3 + length >= body_.size() || body_[at_ + 3 + length] != '\0') return false;
        value = body_.substr(at_ + 3, length);
        at_ += 4 + length;
        return true;
    }

private:
    bool tagged(std::uint8_t tag, std::size_t value_size) const {
        return at_ + 1 + value_size <= body_.size() && byte(0) == tag;
    }
    std::uint8_t byte(std::size_t offset) const { return static_cast<std::uint8_t>(body_[at_ + offset]); }

    const std::string& body_;
    std::size_t at_ = 0;
};

std::optional<std::int32_t> user_id_of(const std::string& name) {
    std::int32_t id = 0;
    const auto result = std::from_chars(name.data(), name.data() + name.size(), id);
    if (result.ec != std::errc() || result.ptr != name.data() + name.size() || id <= 0) return std::nullopt;
    return id;
}

}  // namespace

struct MeetingServer::Link {
    Link(std::uint64_t id, Socket s) : id(id), socket(std::move(s)) {}

    void write(const std::string& bytes) {
        std::lock_guard lock(write_mutex);
        socket.write_all(bytes);
    }
    // Queued under the server's lock, in the order the server's state changed.
    void queue(std::string bytes) {
        std::lock_guard lock(queue_mutex);
        queued.push_back(std::move(bytes));
    }
    // Writes what is queued, oldest first, whichever thread queued it: a thread that let the lock
    // go before another may write after it.
    void flush() {
        std::lock_guard lock(write_mutex);
        for (;;) {
            std::string next;
            {
                std::lock_guard taking(queue_mutex);
                if (queued.empty()) return;
                next = std::move(queued.front());
                queued.pop_front();
            }
            socket.write_all(next);
        }
    }

    const std::uint64_t id;
    Socket socket;
    std::mutex write_mutex;
    std::mutex queue_mutex;
    std::deque<std::string> queued;
    std::thread thread;
    // Guarded by the server's lock.
    std::int32_t user = 0;
    std::int32_t room = 0;
    std::uint16_t flags = 0;
    bool open = true;
};

// Packets to send once the server's lock is released, so a client that reads slowly holds up only
// its own connection.
class MeetingServer::Outbox {
public:
    // Under the server's lock.
    void add(const std::shared_ptr<Link>& link, std::string bytes) {
        link->queue(std::move(bytes));
        if (std::find(links_.begin(), links_.end(), link) == links_.end()) links_.push_back(link);
    }
    ~Outbox() {
        for (const auto& link : links_) link->flush();
    }

private:
    std::vector<std::shared_ptr<Link>> links_;
};

bool MeetingServer::start(std::uint16_t port) {
    return listener_.open(
        port, [this](Socket socket) { accept(std::move(socket)); }, error_);
}

void MeetingServer::stop() {
    listener_.close();
    close_connections();
    std::list<std::shared_ptr<Link>> links;
    {
        std::lock_guard lock(mutex_);
        links.swap(links_);
    }
    for (const auto& link : links)
        if (link->thread.joinable()) link->thread.join();
}

void MeetingServer::withhold_answers(std::uint8_t command, bool withhold) {
    std::lock_guard lock(mutex_);
    withheld_[command] = withhold;
}

void MeetingServer::refuse(std::uint8_t command, std::int32_t code, std::optional<std::string> text) {
    std::lock_guard lock(mutex_);
    refusals_[command] = {code, std::move(text)};
}

void MeetingServer::allow(std::uint8_t command) {
    std::lock_guard lock(mutex_);
    refusals_.erase(command);
}

void MeetingServer::send_raw(const std::string& bytes, const std::vector<std::size_t>& pieces,
                             std::chrono::milliseconds pause) {
    std::list<std::shared_ptr<Link>> links;
    {
        std::lock_guard lock(mutex_);
        links = links_;
    }
    for (const auto& link : links) {
        std::size_t at = 0;
        for (const std::size_t piece : pieces) {
            link->write(bytes.substr(at, piece));
            at = std::min(bytes.size(), at + piece);
            std::this_thread::sleep_for(pause);
        }
        link->write(bytes.substr(at));
    }
}

void MeetingServer::close_connections() {
    std::lock_guard lock(mutex_);
    for (const auto& link : links_) link->socket.shutdown();
}

std::int32_t MeetingServer::add_room(const std::string& name, const std::string& subject) {
    return add_room(name, subject, {});
}

std::int32_t MeetingServer::add_room(const std::string& name, const std::string& subject,
                                     std::vector<std::int32_t> members) {
    std::lock_guard lock(mutex_);
    rooms_.push_back({next_room_, name, 0, subject, std::move(members)});
    return next_room_++;
}

std::vector<MeetingRoom> MeetingServer::rooms() const {
    std::lock_guard lock(mutex_);
    return rooms_;
}

std::vector<MeetingRecord> MeetingServer::received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::size_t MeetingServer::connections() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(links_.begin(), links_.end(), [](const auto& link) { return link->open; }));
}

bool MeetingServer::wait_for(std::uint8_t type, std::size_t count, std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return received_changed_.wait_for(lock, timeout, [&] {
        const auto counted = received_counts_.find(type);
        return counted != received_counts_.end() && counted->second >= count;
    });
}

void MeetingServer::set_observer(std::function<void(const MeetingRecord&)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
}

void MeetingServer::accept(Socket socket) {
    drop_closed_links();
    std::lock_guard lock(mutex_);
    auto link = std::make_shared<Link>(next_link_++, std::move(socket));
    links_.push_back(link);
    link->thread = std::thread([this, link] { serve(link); });
}

void MeetingServer::drop_closed_links() {
    std::list<std::shared_ptr<Link>> closed;
    {
        std::lock_guard lock(mutex_);
        for (auto it = links_.begin(); it != links_.end();) {
            const auto next = std::next(it);
            if (!(*it)->open) closed.splice(closed.end(), links_, it);
            it = next;
        }
    }
    for (const auto& link : closed)
        if (link->thread.joinable()) link->thread.join();
}

void MeetingServer::serve(const std::shared_ptr<Link>& link) {
    for (;;) {
        char header[4];
        if (!link->socket.read_exact(header, sizeof header) || header[0] != 0) break;
        const std::size_t length =
            std::size_t{static_cast<std::uint8_t>(header[2])} << 8 | static_cast<std::uint8_t>(header[3]);
        std::string body(length, '\0');
        if (length != 0 && !link->socket.read_exact(body.data(), length)) break;
        handle(link, static_cast<std::uint8_t>(header[1]), body);
    }
    link->socket.shutdown();
    Outbox out;
    std::lock_guard lock(mutex_);
    leave_locked(out, *link);
    link->user = 0;
    link->open = false;
}

void MeetingServer::handle(const std::shared_ptr<Link>& link, std::uint8_t type, const std::string& body) {
    std::function<void(const MeetingRecord&)> observer;
    MeetingRecord record;
    Outbox out;
    {
        std::lock_guard lock(mutex_);
        record = {link->id, link->user, type, body};
        ++received_counts_[type];
        observer = observer_;
        if (is_media(type)) {
            relay_locked(out, *link, type, body);
        } else {
            received_.push_back(record);
            request_locked(out, link, type, body);
        }
    }
    received_changed_.notify_all();
    if (observer) observer(record);
}

bool MeetingServer::request_locked(Outbox& out, const std::shared_ptr<Link>& link, std::uint8_t type,
                                   const std::string& body) {
    if (type != LOGIN && (type < ROOM_LIST || type > SET_FLAGS || type == MEMBER_LIST || type == SPEAKERS))
        return true;  // keep-alives, levels and types the server does not answer
    Fields fields(body);
    std::uint16_t seq = 0;
    if (!fields.u16(SEQ, seq)) return false;
    if (const auto refusal = refusals_.find(type); refusal != refusals_.end()) {
        answer_locked(out, link, seq, type, error_fields(refusal->second.code, refusal->second.text));
        return true;
    }
    if (type == LOGIN) {
        std::uint32_t version = 0;
        std::string name;
        if (!fields.u32(VERSION, version) || !fields.text(USER_NAME, name)) return false;
        const std::optional<std::int32_t> user = user_id_of(name);
        if (version != kVersion) {
            answer_locked(out, link, seq, type, error_fields(kWrongVersion, "unsupported protocol version"));
        } else if (!user) {
            answer_locked(out, link, seq, type, error_fields(kNotAUserId, "the user name is not a user id"));
        } else {
            leave_locked(out, *link);
            link->user = *user;
            answer_locked(out, link, seq, type, field32(USER_ID, *user));
        }
        return true;
    }
    if (link->user == 0) {
        answer_locked(out, link, seq, type, error_fields(kNotLoggedIn, "not logged in"));
        return true;
    }
    std::int32_t room_id = 0;
    std::uint16_t value = 0;
    std::string name, subject;
    switch (type) {
        case ROOM_LIST: {
            std::string list;
            for (const MeetingRoom& room : rooms_)
                list += field32(ROOM_ID, room.id) + text_field(ROOM_NAME, room.name);
            // Every answer carries a byte after its command: an empty list is one byte that is no entry.
            answer_locked(out, link, seq, type, list.empty() ? std::string(1, '\0') : list);
            return true;
        }
        case CREATE_ROOM:
            if (!fields.text(ROOM_NAME, name) || !fields.u16(ROOM_FLAG, value) ||
                !fields.text(SUBJECT, subject))
                return false;
            rooms_.push_back({next_room_, name, value, subject, {}});
            answer_locked(out, link, seq, type, field32(ROOM_ID, next_room_++));
            return true;
        case DELETE_ROOM: {
            if (!fields.i32(ROOM_ID, room_id)) return false;
            MeetingRoom* room = room_locked(room_id);
            if (!room) {
                answer_locked(out, link, seq, type, error_fields(kNoSuchRoom, "no such room"));
                return true;
            }
            for (const std::int32_t member : room->members) {
                if (auto other = link_of_locked(member)) other->room = 0;
                video_formats_.erase({room_id, member});
            }
            rooms_.erase(rooms_.begin() + (room - rooms_.data()));
            answer_locked(out, link, seq, type, field32(ROOM_ID, room_id));
            for (const auto& other : links_)
                if (other != link && other->user != 0)
                    out.add(other, packet(ROOM_REMOVED, field32(ROOM_ID, room_id)));
            return true;
        }
        case ENTER_ROOM:
            if (!fields.i32(ROOM_ID, room_id) || !fields.u16(MEDIA_FLAGS, value)) return false;
            enter_locked(out, link, seq, room_id, value);
            return true;
        case SET_SUBJECT: {
            if (!fields.i32(ROOM_ID, room_id) || !fields.text(SUBJECT, subject)) return false;
            MeetingRoom* room = room_locked(room_id);
            if (!room) {
                answer_locked(out, link, seq, type, error_fields(kNoSuchRoom, "no such room"));
                return true;
            }
            room->subject = subject;
            answer_locked(out, link, seq, type, field32(ROOM_ID, room_id));
            to_room_locked(out, *room,
                           packet(SUBJECT_CHANGED, field32(ROOM_ID, room_id) + text_field(SUBJECT, subject)),
                           nullptr);
            return true;
        }
        case SET_FLAGS:
            if (!fields.u16(MEDIA_FLAGS, value)) return false;
            link->flags = value;
            answer_locked(out, link, seq, type, field16(MEDIA_FLAGS, value));
            return true;
        default:
            return true;
    }
}

void MeetingServer::answer_locked(Outbox& out, const std::shared_ptr<Link>& link, std::uint16_t seq,
                                  std::uint8_t command, const std::string& fields) {
    if (const auto held = withheld_.find(command); held != withheld_.end() && held->second) return;
    out.add(link, packet(RESPONSE, field16(SEQ, seq) + field16(COMMAND, command) + fields));
}

void MeetingServer::enter_locked(Outbox& out, const std::shared_ptr<Link>& link, std::uint16_t seq,
                                 std::int32_t room_id, std::uint16_t flags) {
    if (room_id != 0 && !room_locked(room_id)) {
        answer_locked(out, link, seq, ENTER_ROOM, error_fields(kNoSuchRoom, "no such room"));
        return;
    }
    leave_locked(out, *link);
    link->flags = flags;
    if (room_id == 0) {
        answer_locked(out, link, seq, ENTER_ROOM, field32(ROOM_ID, 0) + text_field(SUBJECT, ""));
        return;
    }
    MeetingRoom& room = *room_locked(room_id);
    link->room = room_id;
    room.members.push_back(link->user);
    answer_locked(out, link, seq, ENTER_ROOM, field32(ROOM_ID, room_id) + text_field(SUBJECT, room.subject));
    std::string members;
    for (const std::int32_t member : room.members) members += member_fields(member);
    out.add(link, packet(MEMBER_LIST, members));
    // The speakers' pictures cannot be decoded without their formats, sent only when they change.
    for (std::size_t i = 0; i < room.members.size() && i < kSpeakers; ++i)
        if (const auto format = video_formats_.find({room_id, room.members[i]}); format != video_formats_.end())
            out.add(link, format->second);
    to_room_locked(out, room, packet(MEMBER_JOINED, member_fields(link->user)), link.get());
    speakers_locked(out, room);
}

void MeetingServer::leave_locked(Outbox& out, Link& link) {
    MeetingRoom* room = room_locked(link.room);
    link.room = 0;
    if (!room) return;
    const auto at = std::find(room->members.begin(), room->members.end(), link.user);
    if (at == room->members.end()) return;
    const bool was_speaker = static_cast<std::size_t>(at - room->members.begin()) < kSpeakers;
    room->members.erase(at);
    video_formats_.erase({room->id, link.user});
    to_room_locked(out, *room, packet(MEMBER_LEFT, field32(USER_ID, link.user)), nullptr);
    if (was_speaker) speakers_locked(out, *room);
}

// A speaker's media go to the room's other members, stamped with the speaker's own id whatever
// the sender wrote there; others' media, and packets too short for their header, go nowhere.
void MeetingServer::relay_locked(Outbox& out, Link& link, std::uint8_t type, std::string body) {
    const MeetingRoom* room = room_locked(link.room);
    if (!room) return;
    const auto at = std::find(room->members.begin(), room->members.end(), link.user);
    if (at == room->members.end() || static_cast<std::size_t>(at - room->members.begin()) >= kSpeakers)
        return;
    const std::uint8_t header_tag = type == AUDIO_DATA   ? AUDIO_HEADER
                                    : type == VIDEO_DATA ? VIDEO_HEADER
                                                         : USER_ID;
    if (body.size() < 6 || static_cast<std::uint8_t>(body[0]) != header_tag) return;
    body.replace(1, 4, u32(static_cast<std::uint32_t>(link.user)));
    const std::string relayed = packet(type, body);
    if (type == VIDEO_CONFIG) video_formats_[{room->id, link.user}] = relayed;
    to_room_locked(out, *room, relayed, &link);
}

void MeetingServer::speakers_locked(Outbox& out, const MeetingRoom& room) {
    std::string ids;
    for (std::size_t i = 0; i < room.members.size() && i < kSpeakers; ++i)
        ids += field32(USER_ID, room.members[i]);
    to_room_locked(out, room, packet(SPEAKERS, ids), nullptr);
}

void MeetingServer::to_room_locked(Outbox& out, const MeetingRoom& room, const std::string& bytes,
                                   const Link* except) {
    for (const std::int32_t member : room.members) {
        auto link = link_of_locked(member);
        if (link && link.get() != except) out.add(link, bytes);
    }
}

std::shared_ptr<MeetingServer::Link> MeetingServer::link_of_locked(std::int32_t user) const {
    for (const auto& link : links_)
        if (link->user == user) return link;
    return nullptr;
}

MeetingRoom* MeetingServer::room_locked(std::int32_t id) {
    for (MeetingRoom& room : rooms_)
        if (room.id == id) return &room;
    return nullptr;
}

}  // namespace loopback
