#include "peers/loopback/lc_service.h"

#include <algorithm>
#include <atomic>
#include <proto/BaseResponse.pb.h>
#include <proto/KickoutResponse.pb.h>
#include <proto/LoginRequest.pb.h>
#include <proto/LoginResponse.pb.h>
#include <thread>
#include <tuple>
#include <winport/service_keys.h>

#include "peers/loopback/cipher.h"

namespace loopback {

using Clock = std::chrono::steady_clock;

// Unknown user or wrong token; a test picks other codes with AccountBook::refuse_login.
constexpr std::uint32_t kUnknownAccountCode = 1401;
constexpr std::uint32_t kLoginAccepted = 200;

struct LongConnectionService::Link {
    struct Chunk {
        Clock::time_point due;
        std::uint64_t order = 0;
        std::string bytes;
        std::vector<LcRecord> records;
    };

    explicit Link(std::uint64_t link_id, Socket connected) : id(link_id), socket(std::move(connected)) {}

    const std::uint64_t id;
    Socket socket;
    std::thread reader;
    std::thread writer;
    std::atomic<bool> finished{false};

    std::mutex mutex;  // everything below
    std::condition_variable wake;
    bool closing = false;
    bool writing = false;  // a chunk is on its way out, by the writer or by its maker
    std::vector<Chunk> queue;
    std::uint64_t next_order = 0;
    Clock::time_point barrier;  // a split packet's second half: nothing undelayed leaves before it
    std::optional<std::pair<std::size_t, Milliseconds>> split;
    std::size_t merge_left = 0;
    Chunk merged;
    std::string session_key;
    std::uint32_t user_id = 0;
    std::uint32_t device_type = 0;
    std::uint32_t status = 0;
    bool close_when_written = false;
};

std::string base_response_message(std::uint32_t code, const std::string& text) {
    // KickoutResponse is nothing but field 1, BaseResponse.
    proto::KickoutResponse reply;
    reply.mutable_base_response()->set_code(code);
    reply.mutable_base_response()->set_message(text);
    return reply.SerializeAsString();
}

LongConnectionService::LongConnectionService(std::shared_ptr<AccountBook> accounts)
    : accounts_(std::move(accounts)) {}

bool LongConnectionService::start(std::uint16_t port) {
    const winport::ServiceKey key = winport::service_key("login_certificate_key");
    const auto usable = key.ok() ? key16(key.value) : std::nullopt;
    if (!usable) {
        error_ =
            key.ok() ? "login_certificate_key is shorter than 16 bytes" : "login_certificate_key is not set";
        return false;
    }
    login_key_ = *usable;
    if (!listener_.open(
            port, [this](Socket socket) { accept(std::move(socket)); }, error_))
        return false;
    bound_port_ = listener_.port();
    return true;
}

void LongConnectionService::stop() {
    listener_.close();
    std::list<LinkPtr> links;
    {
        std::lock_guard lock(mutex_);
        links.swap(links_);
    }
    for (const auto& link : links) link->socket.shutdown();
    for (const auto& link : links) {
        link->reader.join();  // the reader wakes the writer as it ends
        link->writer.join();
    }
}

void LongConnectionService::on_request(std::uint16_t command, LcHandler handler) {
    on_timed_request(command,
                     [handler = std::move(handler)](const LcRequest& request) -> std::optional<LcReply> {
                         auto message = handler(request);
                         if (!message) return std::nullopt;
                         return LcReply{std::move(*message), std::nullopt};
                     });
}

void LongConnectionService::on_timed_request(std::uint16_t command, LcTimedHandler handler) {
    std::lock_guard lock(mutex_);
    handlers_[command] = std::move(handler);
}

void LongConnectionService::keep_records(bool on) {
    std::lock_guard lock(mutex_);
    keep_records_ = on;
    records_wanted_changed_locked();
}

void LongConnectionService::add_record_observer(std::function<void(const LcRecord&)> observer) {
    std::lock_guard lock(mutex_);
    record_observers_.push_back(std::move(observer));
    records_wanted_changed_locked();
}

void LongConnectionService::records_wanted_changed_locked() {
    records_wanted_ = keep_records_ || observer_ || !record_observers_.empty();
}

void LongConnectionService::set_login_observer(std::function<void(const LcLogin&)> observer) {
    std::lock_guard lock(mutex_);
    login_observer_ = std::move(observer);
}

void LongConnectionService::set_link_end_observer(std::function<void(const LcLogin&)> observer) {
    std::lock_guard lock(mutex_);
    link_end_observer_ = std::move(observer);
}

void LongConnectionService::set_default_reply_code(std::optional<std::uint32_t> code) {
    std::optional<std::string> reply;
    if (code) reply = base_response_message(*code);
    std::lock_guard lock(mutex_);
    default_reply_ = std::move(reply);
}

void LongConnectionService::answer_heartbeats(bool on) {
    std::lock_guard lock(mutex_);
    answer_heartbeats_ = on;
}

void LongConnectionService::set_server_clock(std::function<std::uint64_t()> clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
    clock_set_ = static_cast<bool>(clock_);
}

void LongConnectionService::set_observer(std::function<void(const LcRecord&)> observer) {
    std::lock_guard lock(mutex_);
    observer_ = std::move(observer);
    records_wanted_changed_locked();
}

std::uint64_t LongConnectionService::now_us() const {
    if (clock_set_) {
        std::function<std::uint64_t()> clock;
        {
            std::lock_guard lock(mutex_);
            clock = clock_;
        }
        if (clock) return clock();
    }
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::system_clock::now().time_since_epoch())
                                          .count());
}

void LongConnectionService::accept(Socket socket) {
    reap_finished_links();
    LinkPtr link;
    {
        std::lock_guard lock(mutex_);
        link = std::make_shared<Link>(next_link_id_++, std::move(socket));
        links_.push_back(link);
    }
    link->writer = std::thread(&LongConnectionService::write_loop, this, link);
    link->reader = std::thread(&LongConnectionService::read_loop, this, link);
}

void LongConnectionService::reap_finished_links() {
    std::list<LinkPtr> finished;
    {
        std::lock_guard lock(mutex_);
        for (auto it = links_.begin(); it != links_.end();) {
            if ((*it)->finished) {
                finished.push_back(*it);
                it = links_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const auto& link : finished) {
        link->reader.join();
        link->writer.join();
    }
}

void LongConnectionService::read_loop(const LinkPtr& link) {
    LcStreamCutter cutter;
    std::vector<char> chunk(64 * 1024);
    std::string packet;  // its room serves the next packets
    std::string key;     // the same: a session key is longer than a string holds in place
    bool open = true;
    while (open) {
        const std::size_t count = link->socket.read_some(chunk.data(), chunk.size());
        if (count == 0) break;
        cutter.append(std::string_view(chunk.data(), count));
        std::uint32_t length = 0;
        for (;;) {
            const auto status = cutter.next(packet, length);
            if (status == LcStreamCutter::Status::need_more) break;
            if (status == LcStreamCutter::Status::bad_length) {
                // The stream cannot be cut any further: record the prefix and end the link.
                LcRecord bad;
                bad.link = link->id;
                bad.decoded = false;
                append_be32(bad.raw, length);
                record(std::move(bad));
                open = false;
                break;
            }
            handle_packet(link, packet, key);
        }
    }
    link->socket.shutdown();
    LcLogin ended;
    {
        std::lock_guard lock(link->mutex);
        link->closing = true;
        if (!link->session_key.empty()) ended = {link->id, link->user_id, link->device_type, link->status};
    }
    link->wake.notify_all();
    std::function<void(const LcLogin&)> observer;
    {
        std::lock_guard lock(mutex_);
        observer = link_end_observer_;
    }
    if (observer && ended.user_id != 0) observer(ended);
    link->finished = true;
}

void LongConnectionService::write_loop(const LinkPtr& link) {
    std::unique_lock lock(link->mutex);
    for (;;) {
        link->wake.wait(lock, [&] { return link->closing || (!link->queue.empty() && !link->writing); });
        if (link->closing) return;
        const auto first = std::min_element(
            link->queue.begin(), link->queue.end(),
            [](const auto& a, const auto& b) { return std::tie(a.due, a.order) < std::tie(b.due, b.order); });
        if (first->due > Clock::now()) {
            // A copy: wait_until reads its time again after waking, when a chunk queued meanwhile
            // may have moved the queue's elements.
            const Clock::time_point due = first->due;
            link->wake.wait_until(lock, due);
            continue;
        }
        Link::Chunk chunk = std::move(*first);
        link->queue.erase(first);
        link->writing = true;
        lock.unlock();
        lock = write_out(link, chunk.records, chunk.bytes);
    }
}

std::unique_lock<std::mutex> LongConnectionService::write_out(const LinkPtr& link,
                                                              std::vector<LcRecord>& records,
                                                              const std::string& bytes) {
    // Recorded as the bytes leave, so a client that has read them always finds the record.
    for (auto& sent_record : records) record(std::move(sent_record));
    if (!link->socket.write_all(bytes)) link->socket.shutdown();
    std::unique_lock lock(link->mutex);
    if (link->close_when_written && link->queue.empty()) link->socket.shutdown();
    link->writing = false;
    return lock;
}

void LongConnectionService::handle_packet(const LinkPtr& link, const std::string& raw, std::string& key) {
    const LcHeader header = read_lc_header(raw);
    const bool login_request = header.command == kLcLogin && !header.response;
    LcRequest call;  // who asks, read with the key
    if (login_request) {
        key = login_key_;
    } else {
        std::lock_guard lock(link->mutex);
        key = link->session_key;
        call.user_id = link->user_id;
        call.device_type = link->device_type;
    }
    // Nobody reads records: none is made.
    const bool recorded = records_wanted();
    LcRecord received_record;
    if (recorded) {
        received_record.link = link->id;
        received_record.command = header.command;
        received_record.response = header.response;
        received_record.raw = raw;
    }
    std::string error;
    auto packet = key.empty() ? std::nullopt : decode_lc_packet(raw, key, error);
    if (!packet) {
        received_record.decoded = false;
        if (recorded) record(std::move(received_record));
        return;
    }
    if (recorded) {
        received_record.seq_no = packet->ext.seq_no();
        received_record.timestamp = packet->ext.timestamp();
        received_record.route_flag = packet->ext.route_flag();
        received_record.message = packet->message;
        record(std::move(received_record));
    }
    // Acknowledgements of pushes are only recorded; unknown commands get no answer.
    if (packet->response || !proto::CommandId_IsValid(packet->command)) return;
    if (login_request)
        handle_login(link, *packet);
    else
        handle_request(link, *packet, key, call);
}

void LongConnectionService::handle_login(const LinkPtr& link, const LcPacket& request) {
    proto::LoginRequest login;
    const auto reply_key =
        proto::ParseMessage(request.message, login) ? key16(login.enc_key()) : std::nullopt;
    if (!reply_key) {
        // No key to answer under: a real service would drop such a client too.
        link->socket.shutdown();
        return;
    }
    const std::uint32_t user_id = login.user().id();
    const auto account = accounts_->find(user_id);
    const auto refusal = accounts_->refusal(user_id);
    proto::LoginResponse reply;
    std::string session_key;
    if (!account || account->token != login.token()) {
        reply.mutable_base_response()->set_code(kUnknownAccountCode);
        reply.mutable_base_response()->set_message("unknown account");
    } else if (refusal) {
        reply.mutable_base_response()->set_code(refusal->code);
        reply.mutable_base_response()->set_message(refusal->message);
    } else {
        session_key = random_key_text();
        reply.mutable_base_response()->set_code(kLoginAccepted);
        reply.set_server_time(now_us());
        reply.set_encrypt_method(proto::EncryptMethod_2);
        reply.set_session_key(session_key);
    }
    LcPacket packet;
    packet.command = kLcLogin;
    packet.response = true;
    packet.ext.set_seq_no(request.ext.seq_no());
    packet.ext.set_timestamp(now_us());
    packet.message = reply.SerializeAsString();
    Milliseconds delay{};
    {
        std::lock_guard lock(mutex_);
        delay = reply_delay_locked(kLcLogin);
    }
    if (!session_key.empty()) {
        // Later packets of this link, in both directions, are under the new key; it is in place
        // before the client can see the reply, so a push right after the login finds the link.
        std::lock_guard lock(link->mutex);
        link->session_key = session_key;
        link->user_id = user_id;
        link->device_type = static_cast<std::uint32_t>(login.user().device_type());
        link->status = static_cast<std::uint32_t>(login.status());
    }
    send_packet(link, std::move(packet), *reply_key, delay);
    std::function<void(const LcLogin&)> observer;
    {
        std::lock_guard lock(mutex_);
        observer = login_observer_;
    }
    if (observer && !session_key.empty())
        observer({link->id, user_id, static_cast<std::uint32_t>(login.user().device_type()),
                  static_cast<std::uint32_t>(login.status())});
}

void LongConnectionService::handle_request(const LinkPtr& link, LcPacket& request, const std::string& key,
                                           LcRequest& call) {
    call.link = link->id;
    call.command = request.command;
    call.seq_no = request.ext.seq_no();
    call.message = std::move(request.message);
    Milliseconds delay{};
    auto reply = reply_for(call, delay);
    if (!reply) return;
    LcPacket packet;
    packet.command = request.command;
    packet.response = true;
    packet.ext.set_seq_no(call.seq_no);
    packet.ext.set_timestamp(reply->timestamp ? *reply->timestamp : now_us());
    packet.message = std::move(reply->message);
    send_packet(link, std::move(packet), key, delay);
    // A hold the test let go while this reply was being queued missed it: let it go too.
    if (delay.count() > 0 && !reply_delayed(request.command)) release_held_replies(request.command);
}

bool LongConnectionService::reply_delayed(std::uint16_t command) {
    std::lock_guard lock(mutex_);
    return reply_delays_.count(command) > 0;
}

Milliseconds LongConnectionService::reply_delay_locked(std::uint16_t command) const {
    const auto found = reply_delays_.find(command);
    return found == reply_delays_.end() ? Milliseconds{} : found->second;
}

std::optional<LcReply> LongConnectionService::reply_for(const LcRequest& request, Milliseconds& delay) {
    LcTimedHandler handler;
    {
        std::lock_guard lock(mutex_);
        if (const auto found = handlers_.find(request.command); found != handlers_.end()) {
            handler = found->second;
        } else {
            // Nothing runs before the reply is queued: its delay is read with it.
            delay = reply_delay_locked(request.command);
            if (request.command == kLcHeartbeat)
                return answer_heartbeats_ ? std::optional<LcReply>(LcReply{}) : std::nullopt;
            if (default_reply_) return LcReply{*default_reply_, std::nullopt};
            return std::nullopt;
        }
    }
    // Outside the lock: a handler may configure the service or push, its own reply's delay too.
    auto reply = handler(request);
    std::lock_guard lock(mutex_);
    delay = reply_delay_locked(request.command);
    return reply;
}

void LongConnectionService::send_packet(const LinkPtr& link, LcPacket&& packet, const std::string& key,
                                        Milliseconds delay) {
    LcRecord sent_record;
    sent_record.direction = LcRecord::Direction::sent;
    sent_record.link = link->id;
    sent_record.command = packet.command;
    sent_record.response = packet.response;
    sent_record.seq_no = packet.ext.seq_no();
    sent_record.timestamp = packet.ext.timestamp();
    std::string bytes = encode_lc_packet(packet, key);
    if (records_wanted()) {
        sent_record.raw = bytes;
        sent_record.message = std::move(packet.message);
    }
    queue_bytes(link, std::move(bytes), std::move(sent_record), delay);
}

void LongConnectionService::queue_bytes(const LinkPtr& link, std::string&& bytes, LcRecord&& sent_record,
                                        Milliseconds delay) {
    // Written from here when it is due at once: built where it is written from, not moved there.
    Link::Chunk chunk;
    bool write_now = false;
    {
        std::lock_guard lock(link->mutex);
        const bool merging = link->merge_left > 0;
        if (merging) {
            link->merged.bytes += bytes;
            link->merged.records.push_back(std::move(sent_record));
            if (--link->merge_left > 0) return;
            chunk = std::move(link->merged);
            link->merged = {};
        } else {
            chunk.bytes = std::move(bytes);
        }
        const auto now = Clock::now();
        chunk.due = delay.count() > 0 ? now + delay : std::max(now, link->barrier);
        chunk.order = link->next_order++;
        if (link->split && link->split->first < chunk.bytes.size()) {
            Link::Chunk rest;
            rest.bytes = chunk.bytes.substr(link->split->first);
            chunk.bytes.resize(link->split->first);
            rest.due = chunk.due + link->split->second;
            rest.order = link->next_order++;
            link->barrier = rest.due;
            link->queue.push_back(std::move(rest));
        }
        link->split.reset();
        // Due now with nothing ahead of it: written on this thread, without waking the writer.
        write_now = link->queue.empty() && !link->writing && chunk.due <= now && !link->closing;
        // A queued chunk's record is what a held reply is found by; one written now only records.
        if (!merging && (!write_now || records_wanted())) chunk.records.push_back(std::move(sent_record));
        if (write_now)
            link->writing = true;
        else
            link->queue.push_back(std::move(chunk));
    }
    if (write_now) {
        const auto lock = write_out(link, chunk.records, chunk.bytes);
        // What was queued meanwhile waited for this write.
        if (link->queue.empty()) return;
    }
    link->wake.notify_all();
}

std::size_t LongConnectionService::push(std::uint16_t command, const google::protobuf::MessageLite& message,
                                        PushTarget target) {
    return push_bytes(command, message.SerializeAsString(), target);
}

std::size_t LongConnectionService::push_bytes(std::uint16_t command, std::string message, PushTarget target) {
    const auto links = links_for(target.user_id, true);
    const std::uint64_t timestamp = target.timestamp.value_or(now_us());
    for (const auto& link : links) push_on(link, command, message, timestamp);
    return links.size();
}

std::size_t LongConnectionService::push_to_users(std::uint16_t command, const std::string& message,
                                                 const std::vector<std::uint32_t>& users,
                                                 std::uint64_t except_link, std::uint64_t timestamp) {
    std::vector<LinkPtr> links;
    {
        std::lock_guard lock(mutex_);
        links.assign(links_.begin(), links_.end());
    }
    std::size_t pushed = 0;
    for (const auto& link : links) {
        if (link->id == except_link) continue;
        std::string key;
        {
            std::lock_guard lock(link->mutex);
            if (link->closing || link->session_key.empty() ||
                std::find(users.begin(), users.end(), link->user_id) == users.end())
                continue;
            key = link->session_key;
        }
        push_under(link, key, command, message, timestamp);
        ++pushed;
    }
    return pushed;
}

void LongConnectionService::push_on(const LinkPtr& link, std::uint16_t command, const std::string& message,
                                    std::uint64_t timestamp) {
    std::string key;
    {
        std::lock_guard lock(link->mutex);
        key = link->session_key;
    }
    push_under(link, key, command, message, timestamp);
}

void LongConnectionService::push_under(const LinkPtr& link, const std::string& key, std::uint16_t command,
                                       const std::string& message, std::uint64_t timestamp) {
    LcPacket packet;
    packet.command = command;
    packet.ext.set_timestamp(timestamp);
    packet.message = message;
    send_packet(link, std::move(packet), key);
}

bool LongConnectionService::push_to_link(std::uint64_t link_id, std::uint16_t command,
                                         const google::protobuf::MessageLite& message,
                                         std::optional<std::uint64_t> timestamp) {
    for (const auto& link : links_for(0, true)) {
        if (link->id != link_id) continue;
        push_on(link, command, message.SerializeAsString(), timestamp.value_or(now_us()));
        return true;
    }
    return false;
}

std::vector<LcLogin> LongConnectionService::logins() const {
    std::vector<LcLogin> found;
    for (const auto& link : links_for(0, true)) {
        std::lock_guard lock(link->mutex);
        found.push_back({link->id, link->user_id, link->device_type, link->status});
    }
    return found;
}

void LongConnectionService::set_link_status(std::uint64_t link_id, std::uint32_t status) {
    for (const auto& link : links_for(0, false)) {
        if (link->id != link_id) continue;
        std::lock_guard lock(link->mutex);
        link->status = status;
    }
}

void LongConnectionService::close_link(std::uint64_t link_id) {
    for (const auto& link : links_for(0, false)) {
        if (link->id != link_id) continue;
        bool now = false;
        {
            std::lock_guard lock(link->mutex);
            link->close_when_written = true;
            now = link->queue.empty() && !link->writing;
        }
        if (now) link->socket.shutdown();
    }
}

std::vector<LongConnectionService::LinkPtr> LongConnectionService::links_for(std::uint32_t user_id,
                                                                             bool logged_in_only) const {
    std::vector<LinkPtr> all;
    {
        std::lock_guard lock(mutex_);
        all.assign(links_.begin(), links_.end());
    }
    std::vector<LinkPtr> chosen;
    for (const auto& link : all) {
        std::lock_guard lock(link->mutex);
        if (link->closing || (logged_in_only && link->session_key.empty())) continue;
        if (user_id == 0 || link->user_id == user_id) chosen.push_back(link);
    }
    return chosen;
}

std::size_t LongConnectionService::logged_in_links() const {
    return links_for(0, true).size();
}

bool LongConnectionService::records_wanted() const {
    return records_wanted_;
}

void LongConnectionService::record(LcRecord new_record) {
    if (!records_wanted()) return;
    std::function<void(const LcRecord&)> observer;
    std::vector<std::function<void(const LcRecord&)>> others;
    {
        std::lock_guard lock(mutex_);
        const bool observed = observer_ || !record_observers_.empty();
        if (!observed && !keep_records_) return;
        if (observed) {
            observer = observer_;
            others = record_observers_;
        }
        // Unobserved, the record itself is kept: no copy of its packet bytes.
        if (keep_records_) records_.push_back(observed ? new_record : std::move(new_record));
    }
    records_changed_.notify_all();
    if (observer) observer(new_record);
    for (const auto& other : others) other(new_record);
}

std::vector<LcRecord> LongConnectionService::records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

std::optional<LcRecord> LongConnectionService::wait_for(const std::function<bool(const LcRecord&)>& match,
                                                        Milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    std::optional<LcRecord> found;
    records_changed_.wait_for(lock, timeout, [&] {
        const auto it = std::find_if(records_.begin(), records_.end(), match);
        if (it != records_.end()) found = *it;
        return found.has_value();
    });
    return found;
}

void LongConnectionService::drop_links() {
    for (const auto& link : links_for(0, false)) link->socket.shutdown();
}

void LongConnectionService::stop_accepting() {
    listener_.close();
}

bool LongConnectionService::resume_accepting() {
    return listener_.is_open() ||
           listener_.open(
               bound_port_, [this](Socket socket) { accept(std::move(socket)); }, error_);
}

void LongConnectionService::set_reply_delay(std::uint16_t command, Milliseconds delay) {
    {
        std::lock_guard lock(mutex_);
        if (delay.count() > 0) {
            reply_delays_[command] = delay;
            return;
        }
        reply_delays_.erase(command);
    }
    // A test holds replies with a long delay and lets them go here, so nothing depends on how
    // fast a loaded machine makes the calls in between.
    release_held_replies(command);
}

void LongConnectionService::release_held_replies(std::uint16_t command) {
    for (const auto& link : links_for(0, false)) {
        {
            std::lock_guard lock(link->mutex);
            const auto now = Clock::now();
            for (auto& chunk : link->queue)
                for (const auto& record : chunk.records)
                    if (record.response && record.command == command && chunk.due > now) chunk.due = now;
        }
        link->wake.notify_all();
    }
}

void LongConnectionService::split_next_packet(std::size_t first_bytes, Milliseconds pause) {
    for (const auto& link : links_for(0, false)) {
        std::lock_guard lock(link->mutex);
        link->split = std::make_pair(first_bytes, pause);
    }
}

void LongConnectionService::release_split_packet() {
    for (const auto& link : links_for(0, false)) {
        {
            std::lock_guard lock(link->mutex);
            const auto now = Clock::now();
            if (link->barrier <= now) continue;
            for (auto& chunk : link->queue)
                if (chunk.due == link->barrier) chunk.due = now;
            link->barrier = now;
        }
        link->wake.notify_all();
    }
}

void LongConnectionService::merge_next_packets(std::size_t count) {
    for (const auto& link : links_for(0, false)) {
        std::lock_guard lock(link->mutex);
        link->merge_left = count;
    }
}

std::size_t LongConnectionService::send_raw(std::string bytes, std::uint32_t user_id) {
    const auto links = links_for(user_id, false);
    for (const auto& link : links) {
        LcRecord raw_record;
        raw_record.direction = LcRecord::Direction::sent;
        raw_record.link = link->id;
        raw_record.decoded = false;
        raw_record.raw = bytes;
        queue_bytes(link, std::string(bytes), std::move(raw_record), {});
    }
    return links.size();
}

std::function<bool(const LcRecord&)> received(std::uint16_t command, bool response) {
    return [=](const LcRecord& r) {
        return r.direction == LcRecord::Direction::received && r.command == command && r.response == response;
    };
}

std::function<bool(const LcRecord&)> sent(std::uint16_t command) {
    return
        [=](const LcRecord& r) { return r.direction == LcRecord::Direction::sent && r.command == command; };
}

}  // namespace loopback
