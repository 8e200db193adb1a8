#include "meeting_engine/meeting_line.h"

#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>
#include <winport/clock.h>

#include "hang_guard.h"
#include "meeting_engine/conf_codes.h"
#include "meeting_engine/media_sample.h"
#include "meeting_engine/meeting_protocol.h"
#include "meeting_engine/resolve_ipv4.h"
#include "peers/loopback/meeting_server.h"
#include "readings_clock.h"
#include "stuck_step_guard.h"

// The meeting line against the local service's meeting server over real TCP, on a fake clock.
namespace qelconf {
namespace {

using namespace std::chrono_literals;

// What the line told the session, one line of text per report.
class RecordingSession : public CMeetingLine::Callback {
public:
    std::vector<std::string> events() {
        std::lock_guard hold(mutex_);
        return events_;
    }
    std::size_t count(const std::string& event) {
        std::lock_guard hold(mutex_);
        return static_cast<std::size_t>(std::count(events_.begin(), events_.end(), event));
    }
    // Waits until the event was reported `times` times; bounded by the tests' floor.
    bool wait_for(const std::string& event, std::size_t times = 1) {
        std::unique_lock hold(mutex_);
        return changed_.wait_for(hold, hang_guard::limit(5s), [&] {
            return static_cast<std::size_t>(std::count(events_.begin(), events_.end(), event)) >= times;
        });
    }

    void on_connect_result(int error) override { add("connect " + std::to_string(error)); }
    void on_disconnected() override { add("disconnected"); }
    void on_line_error(int code) override { add("line error " + std::to_string(code)); }
    void on_login_result(int code) override { add("login " + std::to_string(code)); }
    void on_room_removed() override { add("room removed"); }
    void on_enter_result(int code, std::int32_t room) override {
        add("enter " + std::to_string(code) + " " + std::to_string(room));
    }
    void on_speakers(const std::int32_t ids[4]) override {
        add("speakers " + std::to_string(ids[0]) + " " + std::to_string(ids[1]) + " " +
            std::to_string(ids[2]) + " " + std::to_string(ids[3]));
    }
    void on_members_changed() override { add("members"); }
    void on_subject_changed() override { add("subject"); }
    void on_audio_config(std::int32_t user, const std::uint8_t*, std::size_t) override {
        add("audio config " + std::to_string(user));
    }
    void on_audio_data(const meeting::audio_header& header, const std::uint8_t* data, std::size_t length,
                       IBuffer*) override {
        add("audio " + std::to_string(header.user) + " " +
            std::string(reinterpret_cast<const char*>(data), length));
    }
    void on_video_config(std::int32_t user, const std::uint8_t*, std::size_t length) override {
        add("video config " + std::to_string(user) + " " + std::to_string(length));
    }
    void on_video_data(const meeting::video_header& header, const std::uint8_t*, std::size_t length,
                       IBuffer*) override {
        add("video " + std::to_string(header.user) + " " + std::to_string(length));
    }

private:
    void add(std::string event) {
        {
            std::lock_guard hold(mutex_);
            events_.push_back(std::move(event));
        }
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
};

sockaddr_in local(std::uint16_t port) {
    sockaddr_in address{};
    EXPECT_EQ(resolve_ipv4("127.0.0.1", port, &address), 1);
    return address;
}

std::string speakers_packet(std::vector<std::int32_t> ids) {
    std::string body;
    for (std::int32_t id : ids) body += std::string{'\x12', '\0', '\0', '\0', static_cast<char>(id)};
    return std::string{'\0', '\x16', '\0', static_cast<char>(body.size())} + body;
}

// Waits in real time (bounded by the tests' floor) until the condition holds.
bool eventually(const std::function<bool()>& condition) {
    return hang_guard::poll_until(condition, 5s, 1ms);
}

// The line's client reads the clock once as a connect attempt starts and once per pass of its
// wait, so a test counting the readings (`ReadingsClock::looks`) knows when a pass saw a time.
class MeetingLineTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start(0)) << server.last_error(); }
    void TearDown() override { line.disconnect(); }

    // The `times`th login of the test.
    void log_in(std::size_t times = 1) {
        line.connect(local(server.port()), "10001");
        ASSERT_TRUE(session.wait_for("connect 0", times));
        ASSERT_TRUE(session.wait_for("login 0", times));
    }

    // A synchronous request as the session makes it: the record waits until answered.
    pending_request request(request_kind kind, const std::function<void(std::uint16_t)>& build,
                            const std::string& room_name = "") {
        pending_request record;
        record.seq = line.next_sequence();
        record.room_name = room_name;
        line.begin_request(kind, record);
        build(record.seq);
        const bool answered = eventually([&] {
            line.session_event().wait_for(5ms);
            return line.snapshot(record).waiting == 0;
        });
        line.end_request(kind, record);
        EXPECT_TRUE(answered);
        return line.snapshot(record);
    }

    std::size_t keepalives() const {
        const auto all = server.received();
        return static_cast<std::size_t>(std::count_if(all.begin(), all.end(), [](const auto& record) {
            return record.type == 0x08 && record.body.empty();
        }));
    }

    std::vector<std::pair<std::int32_t, std::string>> list_of(CAnyList& list) {
        std::vector<std::pair<std::int32_t, std::string>> items;
        list.lock();
        for (int i = 0; any_item* item = list.at(i); ++i) items.emplace_back(item->id, item->name);
        list.unlock();
        return items;
    }

    // Declared first: the line's threads read it until the line is gone.
    ReadingsClock clock;
    winport::ScopedClock installed{clock};
    loopback::MeetingServer server;
    RecordingSession session;
    CBufferFactory buffers;
    CMeetingLine line{session, buffers};
};

using Items = std::vector<std::pair<std::int32_t, std::string>>;

TEST_F(MeetingLineTest, RequestsCompleteAndKeepTheSessionState) {
    log_in();
    EXPECT_EQ(line.login_id(), 10001);
    server.add_room("first");
    auto& b = line.builder();
    EXPECT_EQ(request(request_kind::room_list, [&](auto seq) { b.room_list(seq); }).error, 0);
    EXPECT_EQ(list_of(line.rooms()), (Items{{1, "first"}}));

    const pending_request created = request(
        request_kind::create_room, [&](auto seq) { b.create_room(seq, "second", true, "plans"); }, "second");
    EXPECT_EQ(created.error, 0);
    EXPECT_EQ(created.result, 2);
    EXPECT_EQ(list_of(line.rooms()), (Items{{1, "first"}, {2, "second"}}));

    EXPECT_EQ(request(request_kind::enter_room, [&](auto seq) { b.enter_room(seq, 2, 0x000A); }).error, 0);
    EXPECT_TRUE(session.wait_for("members"));
    EXPECT_TRUE(session.wait_for("speakers 10001 0 0 0"));
    EXPECT_EQ(line.current_room(), 2);
    EXPECT_EQ(line.subject(), "plans");
    EXPECT_EQ(list_of(line.members()), (Items{{10001, "10001"}}));
    EXPECT_TRUE(b.set_subject(line.next_sequence(), 2, "new plans"));
    EXPECT_TRUE(session.wait_for("subject"));
    EXPECT_EQ(line.subject(), "new plans");

    server.refuse(0x12, 7);
    const pending_request refused = request(
        request_kind::create_room, [&](auto seq) { b.create_room(seq, "third", false, ""); }, "third");
    EXPECT_EQ(refused.error, 7);
    EXPECT_EQ(list_of(line.rooms()).size(), 2u);

    EXPECT_EQ(request(request_kind::delete_room, [&](auto seq) { b.delete_room(seq, 1); }).error, 0);
    EXPECT_EQ(list_of(line.rooms()), (Items{{2, "second"}}));
    EXPECT_EQ(request(request_kind::enter_room, [&](auto seq) { b.enter_room(seq, 9, 0x000A); }).error, 2);
    EXPECT_EQ(line.current_room(), 0);
    EXPECT_TRUE(list_of(line.members()).empty());
    EXPECT_EQ(session.count("line error 4105"), 0u);
}

// The line's member list holds the company of the room the user is in: leaving the room, or the
// room's removal by another member, empties it.
TEST_F(MeetingLineTest, LeavingTheRoomOrItsRemovalEmptiesTheMemberList) {
    log_in();
    const std::int32_t room = server.add_room("brief");
    auto& b = line.builder();
    const auto enter = [&](std::int32_t id) {
        return request(request_kind::enter_room, [&](auto seq) { b.enter_room(seq, id, 0x000A); }).error;
    };
    ASSERT_EQ(enter(room), 0);
    ASSERT_TRUE(session.wait_for("members"));
    ASSERT_EQ(list_of(line.members()), (Items{{10001, "10001"}}));
    ASSERT_EQ(enter(0), 0);
    EXPECT_EQ(line.current_room(), 0);
    EXPECT_TRUE(list_of(line.members()).empty());

    ASSERT_EQ(enter(room), 0);
    ASSERT_TRUE(session.wait_for("members", 2));
    ASSERT_FALSE(list_of(line.members()).empty());
    RecordingSession other_session;
    CMeetingLine other(other_session, buffers);
    other.connect(local(server.port()), "10002");
    ASSERT_TRUE(other_session.wait_for("login 0"));
    pending_request removal;
    removal.seq = other.next_sequence();
    other.begin_request(request_kind::delete_room, removal);
    other.builder().delete_room(removal.seq, room);
    ASSERT_TRUE(session.wait_for("room removed"));
    other.end_request(request_kind::delete_room, removal);
    EXPECT_TRUE(list_of(line.members()).empty());
}

TEST_F(MeetingLineTest, SpeakersMediaReachTheOtherMemberWithTheSpeakersId) {
    log_in();
    const std::int32_t room = server.add_room("media");
    RecordingSession listener_session;
    CMeetingLine listener(listener_session, buffers);
    listener.connect(local(server.port()), "10002");
    ASSERT_TRUE(listener_session.wait_for("login 0"));
    auto enter = [&](CMeetingLine& who) {
        return request(request_kind::enter_room,
                       [&](auto seq) { who.builder().enter_room(seq, room, 0x000B); });
    };
    ASSERT_EQ(enter(line).error, 0);
    pending_request record;
    record.seq = listener.next_sequence();
    listener.begin_request(request_kind::enter_room, record);
    listener.builder().enter_room(record.seq, room, 0x000B);
    ASSERT_TRUE(listener_session.wait_for("enter 0 " + std::to_string(room)));
    listener.end_request(request_kind::enter_room, record);
    ASSERT_TRUE(session.wait_for("members", 2));  // the listener joined

    std::uint8_t format[meeting::VIDEO_FORMAT_RECORD_SIZE];
    meeting::write_video_format_record({fourcc_h264, 352, 288, 0}, format);
    auto& b = line.builder();
    ASSERT_TRUE(b.video_config(7, format, sizeof format));  // the server stamps the speaker's own id
    ASSERT_TRUE(b.audio_data(7, 40, "opus", 4));
    ASSERT_TRUE(b.video_data(7, 40, true, "frame", 5));
    EXPECT_TRUE(listener_session.wait_for("video config 10001 20"));
    EXPECT_TRUE(listener_session.wait_for("audio 10001 opus"));
    EXPECT_TRUE(listener_session.wait_for("video 10001 5"));
    EXPECT_EQ(session.count("audio 10001 opus"), 0u);  // not back to the speaker
    listener.disconnect();
}

TEST_F(MeetingLineTest, AnswerOfAnotherSequenceLeavesTheWaiterWaitingUntilTheLineCloses) {
    log_in();
    server.withhold_answers(0x11, true);
    pending_request record;
    record.seq = line.next_sequence();
    line.begin_request(request_kind::room_list, record);
    ASSERT_TRUE(line.builder().room_list(record.seq));
    ASSERT_TRUE(server.wait_for(0x11, 1, hang_guard::limit(5s)));
    // An answer to an older request of the same kind completes nothing.
    server.send_raw(std::string("\x00\x02\x00\x07\x07\x00\x00\x06\x00\x11\x00", 11));
    ASSERT_TRUE(eventually([&] { return list_of(line.rooms()).empty(); }));
    EXPECT_EQ(line.snapshot(record).waiting, 1);
    server.close_connections();
    ASSERT_TRUE(session.wait_for("disconnected"));
    EXPECT_EQ(line.snapshot(record).waiting, 0);
    EXPECT_EQ(line.snapshot(record).error, CONF_ERR_DISCONNECTED);
    line.end_request(request_kind::room_list, record);
    EXPECT_FALSE(line.has_running_client());
}

TEST_F(MeetingLineTest, PacketsAreCutFromTheStreamWhateverTheChunks) {
    log_in();
    server.send_raw(speakers_packet({1, 2, 3, 4}), {2, 10});  // 2 header bytes, 10 bytes, the rest
    ASSERT_TRUE(session.wait_for("speakers 1 2 3 4"));
    server.send_raw(speakers_packet({5}) + std::string("\x00\x08\x00\x00", 4) + speakers_packet({6, 7}));
    ASSERT_TRUE(session.wait_for("speakers 6 7 0 0"));
    std::vector<std::string> speakers;
    for (const std::string& event : session.events())
        if (event.rfind("speakers", 0) == 0) speakers.push_back(event);
    EXPECT_EQ(speakers,
              (std::vector<std::string>{"speakers 1 2 3 4", "speakers 5 0 0 0", "speakers 6 7 0 0"}));
}

TEST_F(MeetingLineTest, MalformedPacketRaisesTheLineErrorOnceAndLaterDataIsIgnored) {
    log_in();
    server.send_raw(std::string("\x00\x51\x00\x02\x22\x00", 6));  // a member left without its id
    ASSERT_TRUE(session.wait_for("line error 4105"));
    server.send_raw(std::string("\x01\x02\x00\x00", 4) + speakers_packet({9}));
    // The server's own answer to a later request comes back but reaches nobody. The server's
    // close follows all of it on the connection: once the line reports it, the line has read the
    // bytes before it.
    ASSERT_TRUE(line.builder().room_list(line.next_sequence()));
    ASSERT_TRUE(server.wait_for(0x11, 1, hang_guard::limit(5s)));
    server.close_connections();
    ASSERT_TRUE(session.wait_for("disconnected"));
    EXPECT_EQ(session.count("line error 4105"), 1u);
    EXPECT_EQ(session.count("speakers 9 0 0 0"), 0u);
    EXPECT_EQ(line.line_error(), CONF_ERR_PROTOCOL);
    // A new connection starts clean.
    log_in(2);
    server.send_raw(speakers_packet({9}));
    EXPECT_TRUE(session.wait_for("speakers 9 0 0 0"));
}

TEST_F(MeetingLineTest, SilentLineSendsOneKeepAlivePerTenSecondsAndNoneWhileMediaFlow) {
    log_in();
    // Media every 20 ms for 12 s: each goes out before the clock moves on.
    for (int frame = 0; frame < 600; ++frame) {
        ASSERT_TRUE(line.builder().audio_data(10001, static_cast<std::uint32_t>(frame * 20), "op", 2));
        ASSERT_TRUE(eventually([&] { return line.queued_bytes() == 0; }));
        clock.advance(20ms);
    }
    ASSERT_TRUE(server.wait_for(0x21, 600, hang_guard::limit(5s)));
    EXPECT_EQ(keepalives(), 0u);
    // Silent: seconds pass one by one. The look after the one under way sees the new second; a
    // keep-alive that pass queued is on the wire before the look after that.
    const auto silent_seconds = [&](int count) {
        for (int second = 0; second < count; ++second) {
            const std::uint64_t looked = clock.looks();
            clock.advance(1s);
            ASSERT_TRUE(clock.wait_for_looks(looked + 3)) << second;
        }
    };
    // Sentinel: a request sent behind them reaches the server after any keep-alive sent so far
    // (and, being sent, starts the silence anew).
    std::size_t room_lists = 0;
    const auto keepalives_so_far = [&] {
        EXPECT_TRUE(line.builder().room_list(line.next_sequence()));
        EXPECT_TRUE(server.wait_for(0x11, ++room_lists, hang_guard::limit(5s)));
        // The silence starts at the sender's first look after that send: it must see this second,
        // not the next one the test moves to.
        EXPECT_TRUE(clock.wait_for_looks(clock.looks() + 2));
        return keepalives();
    };
    silent_seconds(9);
    EXPECT_EQ(keepalives_so_far(), 0u) << "none after 9 s of silence";
    silent_seconds(10);
    EXPECT_TRUE(eventually([&] { return keepalives() == 1u; })) << "one after 10 s";
    silent_seconds(9);
    EXPECT_EQ(keepalives_so_far(), 1u) << "none 9 s after the keep-alive";
    silent_seconds(10);
    EXPECT_TRUE(eventually([&] { return keepalives() == 2u; })) << "one after 10 s again";
    EXPECT_EQ(keepalives_so_far(), 2u);
}

// A port nothing listens on: bound, never listened to.
class ClosedPort {
public:
    ClosedPort() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address = local(0);
        socklen_t length = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~ClosedPort() { ::close(fd_); }
    std::uint16_t port() const { return port_; }

private:
    int fd_;
    std::uint16_t port_ = 0;
};

// A listener that never accepts, its backlog filled, so that further connects get no answer.
class FullListener {
public:
    FullListener() : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address = local(0);
        socklen_t length = sizeof address;
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 0);
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        for (int& filler : fillers_) {
            filler = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            ::connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
        }
        // The backlog of 0 is full once the first filler's connection is queued.
        pollfd queued{fillers_[0], POLLOUT, 0};
        EXPECT_EQ(::poll(&queued, 1, 5000), 1) << "the first filler connected";
    }
    ~FullListener() {
        for (int filler : fillers_) ::close(filler);
        ::close(fd_);
    }
    std::uint16_t port() const { return port_; }

private:
    int fd_;
    int fillers_[4] = {};
    std::uint16_t port_ = 0;
};

TEST_F(MeetingLineTest, ConnectFailuresReportTheirSocketErrors) {
    ClosedPort closed;
    line.connect(local(closed.port()), "10001");
    ASSERT_TRUE(session.wait_for("connect " + std::to_string(SOCK_ERR_CONNECTION_REFUSED)));
    EXPECT_TRUE(line.has_running_client());  // a failed connect leaves the run flag set

    FullListener full;
    const std::uint64_t before = clock.looks();
    line.connect(local(full.port()), "10001");
    // The attempt took its start and passed once: its limit counts from the time before the advance.
    ASSERT_TRUE(clock.wait_for_looks(before + 2));
    clock.advance(8900ms);
    // A whole pass on the advanced time ended with the next look.
    ASSERT_TRUE(clock.wait_for_looks(clock.looks() + 2));
    EXPECT_EQ(session.count("connect " + std::to_string(SOCK_ERR_TIMED_OUT)), 0u);
    clock.advance(100ms);
    ASSERT_TRUE(session.wait_for("connect " + std::to_string(SOCK_ERR_TIMED_OUT)));
    EXPECT_EQ(session.count("connect 0"), 0u);
}

TEST_F(MeetingLineTest, DroppingALineWhosePeerNeverAnswersReturnsAtOnceAndNothingFiresLater) {
    FullListener full;
    const std::uint64_t before = clock.looks();
    line.connect(local(full.port()), "10001");
    ASSERT_TRUE(clock.wait_for_looks(before + 2)) << "the attempt waits for its answer";
    {
        // A drop that waited for the answer would end only by the time-out of the clock, which
        // stands unless the guard moves it.
        stuck_step_guard guard([&] { clock.advance(std::chrono::hours(1)); });
        line.disconnect();
        EXPECT_TRUE(guard.step_ended()) << "the drop waited for the connect's answer";
    }

    // Connected, with the server withholding every answer and the line sending.
    server.withhold_answers(0x01, true);
    line.connect(local(server.port()), "10001");
    ASSERT_TRUE(session.wait_for("connect 0"));
    ASSERT_TRUE(server.wait_for(0x01, 1, hang_guard::limit(5s)));
    ASSERT_TRUE(line.builder().audio_data(10001, 0, "op", 2));
    {
        stuck_step_guard guard([&] { clock.advance(std::chrono::hours(1)); });
        line.disconnect();
        EXPECT_TRUE(guard.step_ended()) << "the drop waited for the withheld answers";
    }
    const std::size_t reported = session.events().size();
    clock.advance(20s);
    server.send_raw(speakers_packet({1}));
    server.close_connections();
    // The next line's connect comes after whatever the dropped one could still have reported.
    line.connect(local(server.port()), "10001");
    ASSERT_TRUE(session.wait_for("connect 0", 2));
    EXPECT_EQ(session.events().size(), reported + 1);
    EXPECT_EQ(session.count("disconnected"), 0u);
    EXPECT_EQ(keepalives(), 0u);
}

}  // namespace
}  // namespace qelconf
