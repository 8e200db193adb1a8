// Times 200 rounds of login, create room, enter and leave of a conference session against the
// local service's meeting server, against a raw client that writes the same request bytes on a
// blocking socket and reads the answers. Both sides must end every round with the same answers
// (logged in, a new room, entered, left). Prints both times and, last, the ratio.
#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

#include "bench_median.h"
#include "meeting_engine/meeting_builder.h"
#include "meeting_engine/meeting_parser.h"
#include "meeting_engine/meeting_protocol.h"
#include "one_cpu.h"
#include "peers/loopback/meeting_server.h"
#include "video_conf_impl.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace qelconf;

// Each round adds one outcome on either side, failed or not, and all_done() compares this number
// with the size of the list.
constexpr int rounds = 200;
constexpr int repeats = 9;  // the median of these is taken for each side

// The login result as the session's sink sees it.
class login_waiter final : public if_video_conf::event_dispatch {
public:
    // Results are only appended, under the lock, so one that arrives before wait() is called is
    // still counted there.
    void send_conf_event(std::int32_t code, std::int32_t data) override {
        if (code != CONF_EVT_LOGIN_RESULT) return;
        std::lock_guard<std::mutex> guard(lock_);
        results_.push_back(data);
        changed_.notify_all();
    }
    // `count` is the total since the waiter was made, not the number of new results: round 0 waits
    // for 1, round 199 for 200. The predicate is tested before sleeping, so an early result
    // returns at once. The last result is read while the guard is still held; after 5 s without
    // enough results the answer is false.
    bool wait(std::size_t count) {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, std::chrono::seconds(5), [&] { return results_.size() >= count; }) &&
               results_.back() == 0;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::int32_t> results_;
};

// One round's outcome: what both sides must agree on.
struct outcome {
    bool logged_in = false, entered = false, left = false;
    std::int32_t room = 0;
};

// One session object serves all the rounds and logs in again in each, whereas raw_rounds() opens a
// new connection per round. The waiter and the audio manager are locals declared before the
// session, and release() is called while both still exist.
std::vector<outcome> session_rounds(std::uint16_t port) {
    login_waiter events;
    audio_manager audio;
    auto* conf = new video_conf_impl(events, audio, nullptr);
    const std::string address = "127.0.0.1:" + std::to_string(port);
    std::vector<outcome> out;
    for (int r = 0; r < rounds; ++r) {
        outcome o;
        o.logged_in = conf->login("1001", address.c_str()) == 1 && events.wait(std::size_t(r) + 1);
        any_item room{0, const_cast<char*>("Bench")};
        // The new room's id is read back from the item passed in. If creation fails, o.room stays
        // 0, which all_done() rejects.
        if (conf->create_room(&room, "", 0)) o.room = room.id;
        o.entered = conf->enter_room(room.id) == 1;
        // Entering room 0 is how a session leaves its room; the raw side sends the same request.
        o.left = conf->enter_room(0) == 1;
        out.push_back(o);
    }
    conf->release();
    return out;
}

// Collects the packets a request produces into one byte string.
class byte_writer final : public meeting::ClientPacketBuilder::IWriter {
public:
    // Grows with every write and is not cleared by begin() or end(), so each request needs a
    // writer of its own.
    std::string bytes;
    void begin() override {}
    void write(const void* data, std::size_t length) override {
        bytes.append(static_cast<const char*>(data), length);
    }
    void end() override {}
};

// The answers of the raw client's requests.
class answers final : public meeting::IClientParserCallback {
public:
    // 0 means success and -1 that no handler has set a code; -2 comes from on_error(), and a
    // refusal stores the code the server gave. `room` changes only when a room is created, so it
    // outlasts the answers that follow.
    std::int32_t code = -1, room = 0;
    void on_error(std::int32_t) override { code = -2; }
    void on_login_ok(std::uint16_t, std::int32_t) override { code = 0; }
    void on_login_failed(std::uint16_t, std::int32_t c, const char*) override { code = c; }
    void on_create_room_ok(std::uint16_t, std::int32_t r) override { code = 0, room = r; }
    void on_create_room_failed(std::uint16_t, std::int32_t c, const char*) override { code = c; }
    void on_delete_room_ok(std::uint16_t, std::int32_t) override { code = 0; }
    void on_delete_room_failed(std::uint16_t, std::int32_t c, const char*) override { code = c; }
    void on_enter_room_ok(std::uint16_t, std::int32_t, std::uint32_t, const char*) override { code = 0; }
    void on_enter_room_failed(std::uint16_t, std::int32_t c, const char*) override { code = c; }
    void on_room_list(std::uint16_t, const meeting::list_entry*, std::size_t) override { code = 0; }
    void on_room_list_failed(std::uint16_t, std::int32_t c, const char*) override { code = c; }
    // From here on the handlers leave `code` alone, so such a packet could not pass for the answer
    // to a request.
    void on_member_list(const meeting::list_entry*, std::size_t) override {}
    void on_speakers(const std::int32_t*) override {}
    void on_audio_config(std::int32_t, const std::uint8_t*, std::size_t) override {}
    void on_audio_data(const meeting::audio_header&, const std::uint8_t*, std::size_t, IBuffer*) override {}
    void on_video_config(std::int32_t, const std::uint8_t*, std::size_t) override {}
    void on_video_data(const meeting::video_header&, const std::uint8_t*, std::size_t, IBuffer*) override {}
    void on_member_joined(std::int32_t, std::uint32_t, const char*) override {}
    void on_member_left(std::int32_t) override {}
    void on_subject_changed(std::int32_t, std::uint32_t, const char*) override {}
    void on_room_removed(std::int32_t) override {}
};

// recv() may deliver fewer bytes than asked for, so the loop goes on until all n are there. A
// closed connection (0) and an error (-1) both give false.
bool read_exact(int fd, std::uint8_t* to, std::size_t n) {
    while (n > 0) {
        const ssize_t got = ::recv(fd, to, n, 0);
        if (got <= 0) return false;
        to += got, n -= static_cast<std::size_t>(got);
    }
    return true;
}

// Sends the request's bytes and reads packets until its answer; the answer's code.
std::int32_t ask(int fd, const std::string& request, answers& got) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error return where SIGPIPE would
    // end the benchmark. A partial send counts as a failure too; -3 stands for every transport
    // failure in this function.
    if (::send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
        return -3;
    std::vector<std::uint8_t> packet;
    for (;;) {
        std::uint8_t header[4];
        if (!read_exact(fd, header, 4)) return -3;
        // The body length is in header bytes 2 and 3, high byte first: 0x01 and 0x2C give 256 + 44
        // = 300, so the whole packet has 304 bytes.
        const std::size_t body = std::size_t{header[2]} << 8 | header[3];
        packet.assign(header, header + 4);
        packet.resize(4 + body);
        if (!read_exact(fd, packet.data() + 4, body)) return -3;
        // Other packets are dropped only after their body has been read; skipping earlier would
        // leave the stream in the middle of a packet and the next header would be garbage.
        if (header[1] != meeting::MT_RESPONSE) continue;
        // Cleared so that the 0 of an earlier request cannot be returned for this one. The first
        // response is taken as the answer without comparing sequence numbers, which relies on
        // having one request under way at a time.
        got.code = -1;
        meeting::parse_server_packet(packet.data(), packet.size(), nullptr, got);
        return got.code;
    }
}

std::vector<outcome> raw_rounds(std::uint16_t port) {
    std::vector<outcome> out;
    // Runs on across the connections: four requests a round make 800 in 200 rounds, well inside 16
    // bits.
    std::uint16_t seq = 0;
    for (int r = 0; r < rounds; ++r) {
        outcome o;
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        answers got;
        // When the connection fails, the outcome keeps its false and 0 defaults and is still
        // added, so the list stays complete and all_done() reports the failure.
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            byte_writer login, create, enter, leave;
            meeting::ClientPacketBuilder(login).login(++seq, "1001");
            o.logged_in = ask(fd, login.bytes, got) == 0;
            meeting::ClientPacketBuilder(create).create_room(++seq, "Bench", false, "");
            if (ask(fd, create.bytes, got) == 0) o.room = got.room;
            meeting::ClientPacketBuilder(enter).enter_room(++seq, o.room, 0x000A);
            o.entered = ask(fd, enter.bytes, got) == 0;
            meeting::ClientPacketBuilder(leave).enter_room(++seq, 0, 0x000A);
            o.left = ask(fd, leave.bytes, got) == 0;
        }
        ::close(fd);
        out.push_back(o);
    }
    return out;
}

template <class Run>
double timed_ms(Run run, std::vector<outcome>& last) {
    // The time covers everything inside run(), setting up and closing connections or the session
    // included. `last` is overwritten by each repeat.
    const auto start = Clock::now();
    last = run();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

bool all_done(const std::vector<outcome>& side) {
    // The size is tested first because all_of() is true for an empty list. Room ids are only
    // checked for being non-zero, as each side creates its own rooms.
    return side.size() == rounds && std::all_of(side.begin(), side.end(), [](const outcome& o) {
               return o.logged_in && o.room != 0 && o.entered && o.left;
           });
}

}  // namespace

int main() {
    // Comes before the server and the sessions are made, since on Linux a new thread inherits the
    // processor affinity of the one that starts it.
    bench::pinToOneCpu();
    loopback::MeetingServer server;
    if (!server.start(0)) {
        std::fprintf(stderr, "meeting server: %s\n", server.last_error().c_str());
        return 1;
    }
    std::vector<outcome> session_side, raw_side;
    // The sides run alternately, so that a change in the shared machine's load meets both alike.
    std::vector<double> raw_times, session_times;
    for (int i = 0; i < repeats; ++i) {
        raw_times.push_back(timed_ms([&] { return raw_rounds(server.port()); }, raw_side));
        session_times.push_back(timed_ms([&] { return session_rounds(server.port()); }, session_side));
    }
    const double raw = bench::median(raw_times);
    const double session = bench::median(session_times);
    // Checked before anything is printed, so a run with a failed round yields an error and no
    // ratio.
    if (!all_done(session_side) || !all_done(raw_side)) {
        std::fprintf(stderr, "a round did not log in, create, enter and leave on both sides\n");
        return 1;
    }
    std::printf("raw client: %.1f ms for %d rounds\n", raw, rounds);
    std::printf("session: %.1f ms for %d rounds\n", session, rounds);
    // Above 1 the session is the slower side: 30 ms against 20 ms prints 1.50.
    std::printf("ratio conf_join: %.2f\n", session / raw);
    return 0;
}
