#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <google/protobuf/message_lite.h>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <proto/parse.h>
#include <string>
#include <vector>

#include "peers/loopback/accounts.h"
#include "peers/loopback/lc_packet.h"
#include "peers/loopback/reply_hold.h"
#include "peers/loopback/tcp.h"

// The long-connection side of the loopback service: logins of the accounts in the book, replies
// from the test's callbacks, pushes, a record of every packet in both directions, and faults.
namespace loopback {

using Milliseconds = std::chrono::milliseconds;

// One packet as it crossed a link, decoded where it could be.
struct LcRecord {
    enum class Direction { received, sent };
    Direction direction = Direction::received;
    std::uint64_t link = 0;  // the connection, numbered from 1 in accepting order
    std::uint16_t command = 0;
    bool response = false;
    std::uint32_t seq_no = 0;
    std::uint64_t timestamp = 0;
    std::string message;  // the decrypted message bytes
    bool decoded = true;  // false: a received packet that did not decode, or raw bytes sent
    std::string raw;      // the packet's bytes on the wire

    std::uint32_t route_flag = 0;  // of a received packet's extension header

    template <class Message>
    bool read(Message& out) const {
        return decoded && proto::ParseMessage(message, out);
    }
};

// A request of a logged-in client, handed to the test's callback.
struct LcRequest {
    std::uint64_t link = 0;
    std::uint32_t user_id = 0;
    std::uint32_t device_type = 0;  // of the link's login
    std::uint16_t command = 0;
    std::uint32_t seq_no = 0;
    std::string message;
};

// The reply's message bytes, or nothing to leave the request unanswered.
using LcHandler = std::function<std::optional<std::string>(const LcRequest&)>;

// A reply that names its own time stamp (the server clock when empty): a sent message's reply
// carries the time the message was stored under.
struct LcReply {
    std::string message;
    std::optional<std::uint64_t> timestamp;
};
using LcTimedHandler = std::function<std::optional<LcReply>(const LcRequest&)>;

// A granted login: the link, its user and the device kind and status the client named.
struct LcLogin {
    std::uint64_t link = 0;
    std::uint32_t user_id = 0;
    std::uint32_t device_type = 0;
    std::uint32_t status = 0;
};

// Where a push goes and what it says about its time.
struct PushTarget {
    std::uint32_t user_id = 0;               // 0: every logged-in link
    std::optional<std::uint64_t> timestamp;  // ExtHeader time stamp; the server clock when empty
};

// A reply message holding only BaseResponse{code, message} as field 1, the shape every reply of
// the schema starts with.
std::string base_response_message(std::uint32_t code, const std::string& text = {});

class LongConnectionService {
public:
    explicit LongConnectionService(std::shared_ptr<AccountBook> accounts);
    LongConnectionService(const LongConnectionService&) = delete;
    LongConnectionService& operator=(const LongConnectionService&) = delete;
    ~LongConnectionService() { stop(); }

    // Reads the login key (winport::service_key "login_certificate_key") and listens on
    // 127.0.0.1:port. False with last_error() when the key or the port is unusable.
    bool start(std::uint16_t port = 0);
    std::uint16_t port() const { return listener_.port(); }
    const std::string& last_error() const { return error_; }
    // Closes every socket and joins every thread.
    void stop();

    // Configuration; set before the traffic it concerns.
    void on_request(std::uint16_t command, LcHandler handler);
    void on_timed_request(std::uint16_t command, LcTimedHandler handler);
    // Called on the link's thread after a login was granted (its reply is on its way), and when
    // a logged-in link has ended.
    void set_login_observer(std::function<void(const LcLogin&)> observer);
    void set_link_end_observer(std::function<void(const LcLogin&)> observer);
    // Requests without a handler get a base_response_message with this code; none by default.
    void set_default_reply_code(std::optional<std::uint32_t> code);
    void answer_heartbeats(bool on);
    // Microseconds of the server's clock: the login reply's server_time and every time stamp.
    void set_server_clock(std::function<std::uint64_t()> clock);
    // Called on a service thread for every record as it is made (the program's log).
    void set_observer(std::function<void(const LcRecord&)> observer);
    // Whether records() keeps every packet (the tests' view; on by default). A long-running
    // program turns it off: its observers still see each record, nothing piles up.
    void keep_records(bool on);
    // Another one, kept beside it (the services' own, such as the record of acknowledgements).
    void add_record_observer(std::function<void(const LcRecord&)> observer);

    // Pushes a server notice (command, requestType 0, no seq_no); returns the links it went to.
    std::size_t push(std::uint16_t command, const google::protobuf::MessageLite& message,
                     PushTarget target = {});
    std::size_t push_bytes(std::uint16_t command, std::string message, PushTarget target = {});
    // The same to every logged-in link of `users` but `except_link` (the one a message came
    // from), with one look at the links; returns the links it went to.
    std::size_t push_to_users(std::uint16_t command, const std::string& message,
                              const std::vector<std::uint32_t>& users, std::uint64_t except_link,
                              std::uint64_t timestamp);
    // The same to one link; false when it is not logged in (any more).
    bool push_to_link(std::uint64_t link, std::uint16_t command, const google::protobuf::MessageLite& message,
                      std::optional<std::uint64_t> timestamp = {});
    // The logged-in links, each with its login.
    std::vector<LcLogin> logins() const;
    // The status a link's user set after its login.
    void set_link_status(std::uint64_t link, std::uint32_t status);
    // Ends one link once what is queued for it has left.
    void close_link(std::uint64_t link);

    // Every record so far, and a wait for the first one that `match` accepts.
    std::vector<LcRecord> records() const;
    std::optional<LcRecord> wait_for(const std::function<bool(const LcRecord&)>& match,
                                     Milliseconds timeout) const;
    std::size_t logged_in_links() const;

    // Faults.
    void drop_links();
    void stop_accepting();
    bool resume_accepting();  // on the same port
    // Replies to `command` leave `delay` late (later packets may overtake them); zero clears and
    // lets the replies still waiting leave at once.
    void set_reply_delay(std::uint16_t command, Milliseconds delay);
    // The next packet written leaves as its first `first_bytes`, then the rest after `pause`.
    void split_next_packet(std::size_t first_bytes, Milliseconds pause);
    // A split packet's second half, and what waits behind it, leave now (a test that holds the
    // second half with a long pause, so that a slow reader still sees the first half alone).
    void release_split_packet();
    // The next `count` packets written on a link leave together in one write.
    void merge_next_packets(std::size_t count);
    // Bytes written as they are to every link (user_id 0) or to the user's links.
    std::size_t send_raw(std::string bytes, std::uint32_t user_id = 0);

private:
    struct Link;
    using LinkPtr = std::shared_ptr<Link>;

    void accept(Socket socket);
    void read_loop(const LinkPtr& link);
    void write_loop(const LinkPtr& link);
    // Records, then writes bytes that were due; a failed write ends the link. Returns holding the
    // link's lock, the write ended (`writing` cleared): one lock for both, per packet.
    std::unique_lock<std::mutex> write_out(const LinkPtr& link, std::vector<LcRecord>& records,
                                           const std::string& bytes);
    // `key` is the reader's room for the key the packet is read under.
    void handle_packet(const LinkPtr& link, const std::string& raw, std::string& key);
    void handle_login(const LinkPtr& link, const LcPacket& request);
    // `key` is the session key the request came under; its reply goes under it too. `call`
    // holds the link's user and device, read with the key.
    void handle_request(const LinkPtr& link, LcPacket& request, const std::string& key, LcRequest& call);
    // The reply to `request`, if any, and the delay it leaves with.
    std::optional<LcReply> reply_for(const LcRequest& request, Milliseconds& delay);
    Milliseconds reply_delay_locked(std::uint16_t command) const;
    void send_packet(const LinkPtr& link, LcPacket&& packet, const std::string& key, Milliseconds delay = {});
    bool reply_delayed(std::uint16_t command);
    // Replies to `command` waiting out a delay are due now.
    void release_held_replies(std::uint16_t command);
    void queue_bytes(const LinkPtr& link, std::string&& bytes, LcRecord&& record, Milliseconds delay);
    void push_on(const LinkPtr& link, std::uint16_t command, const std::string& message,
                 std::uint64_t timestamp);
    // The same under the link's session key, read already.
    void push_under(const LinkPtr& link, const std::string& key, std::uint16_t command,
                    const std::string& message, std::uint64_t timestamp);
    std::vector<LinkPtr> links_for(std::uint32_t user_id, bool logged_in_only) const;
    void record(LcRecord record);
    // Whether anyone reads records (kept or observed): otherwise they carry no packet bytes,
    // only what holding and releasing replies looks at.
    bool records_wanted() const;
    void records_wanted_changed_locked();
    std::uint64_t now_us() const;
    void reap_finished_links();

    const std::shared_ptr<AccountBook> accounts_;
    std::string login_key_;
    std::string error_;
    Listener listener_;
    std::uint16_t bound_port_ = 0;

    mutable std::mutex mutex_;  // everything below
    std::map<std::uint16_t, LcTimedHandler> handlers_;
    std::function<void(const LcLogin&)> login_observer_;
    std::function<void(const LcLogin&)> link_end_observer_;
    // The reply to a request without a handler, serialized once when its code is set.
    std::optional<std::string> default_reply_;
    bool answer_heartbeats_ = true;
    std::function<std::uint64_t()> clock_;
    std::function<void(const LcRecord&)> observer_;
    std::vector<std::function<void(const LcRecord&)>> record_observers_;
    std::map<std::uint16_t, Milliseconds> reply_delays_;
    std::optional<std::pair<std::size_t, Milliseconds>> split_next_;
    std::size_t merge_next_ = 0;
    std::list<LinkPtr> links_;
    std::uint64_t next_link_id_ = 1;
    bool keep_records_ = true;
    // Read without the lock on every packet: whether records are kept or observed, and whether a
    // clock was set.
    std::atomic<bool> records_wanted_{true};
    std::atomic<bool> clock_set_{false};
    std::vector<LcRecord> records_;
    mutable std::condition_variable records_changed_;
};

// Matchers for wait_for.
std::function<bool(const LcRecord&)> received(std::uint16_t command, bool response = false);
std::function<bool(const LcRecord&)> sent(std::uint16_t command);

}  // namespace loopback
