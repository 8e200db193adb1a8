/*
 * Runs conference sessions against a loopback meeting server and checks what the requests return,
 * which events reach the sink and when a waiting call gives up. The cases without a server call
 * the session's push handlers directly to see how packets are queued and dropped at each speaker
 * position. A room list refresh blocks until an answer, the time limit, a newer waiter or a lost
 * connection ends it, so the timing case runs its requests on helper threads and moves a test
 * clock.
 */
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <winport/clock.h>

#include "conf_test_session.h"
#include "hang_guard.h"
#include "meeting_engine/conf_codes.h"
#include "meeting_engine/meeting_protocol.h"
#include "peers/loopback/meeting_server.h"
#include "readings_clock.h"
#include "video_conf_impl.h"
#include "wait_until.h"

// The conference session against the local service's meeting server over real TCP.
namespace qelconf {
namespace {

using namespace std::chrono_literals;
using test::recorded_events;
using test::wait_until;

// A session with its sink, on an audio manager without devices (no jobs are pulled).
struct session {
    // The sink and the audio manager are declared before conf because its initializer takes both.
    // The destructor body runs before any member is destroyed, so conf is released while they
    // still exist.
    recorded_events events;
    audio_manager audio;
    video_conf_impl* conf = new video_conf_impl(events, audio, nullptr);
    ~session() { conf->release(); }

    // Logged in as `user` on the server.
    bool log_in(std::uint16_t port, const std::string& user) {
        const std::string server = "127.0.0.1:" + std::to_string(port);
        // A 1 from login means only that the attempt was started; the outcome comes as two events
        // with data 0. The && chain returns at once when login refuses, without waiting for events
        // that won't come.
        return conf->login(user.c_str(), server.c_str()) == 1 &&
               events.wait_for(CONF_EVT_CONNECT_RESULT, 0) && events.wait_for(CONF_EVT_LOGIN_RESULT, 0);
    }
};

struct ConfSession : ::testing::Test {
    // Port 0 lets the system pick a free port, which the cases read back with server.port(). Each
    // case gets a new fixture, so its server starts with no connections.
    void SetUp() override { ASSERT_TRUE(server.start(0)) << server.last_error(); }
    loopback::MeetingServer server;
};

TEST_F(ConfSession, LoginRefusesBadAddressesAndNamesAndADroppedNameLeavesNoLine) {
    session s;
    const std::string host255(255, 'h');
    struct Case {
        std::string user, server;
    };
    // The server strings cover an empty address, a leading blank, ports just outside 1 to 65535,
    // missing or non-digit ports, an overlong host and bytes outside ASCII. The last three cases
    // do the same for the user name.
    for (const Case& k :
         {Case{"1001", ""}, Case{"1001", " 127.0.0.1"}, Case{"1001", "127.0.0.1:0"},
          Case{"1001", "127.0.0.1:65536"}, Case{"1001", "127.0.0.1:"}, Case{"1001", "127.0.0.1:x"},
          Case{"1001", host255 + ":1003"}, Case{"1001", "\xC3\xA9.example:1003"}, Case{"", "127.0.0.1"},
          Case{" 1001", "127.0.0.1"}, Case{"\xC3\xA9", "127.0.0.1"}})
        EXPECT_EQ(s.conf->login(k.user.c_str(), k.server.c_str()), 0) << k.user << " @ " << k.server;
    EXPECT_EQ(s.conf->login("1001", nullptr), 0);
    EXPECT_EQ(s.events.count(CONF_EVT_CONNECT_RESULT), 0u) << "nothing was started";

    ASSERT_TRUE(s.log_in(server.port(), "1001"));
    EXPECT_EQ(s.conf->get_login_id(), 1001);
    ASSERT_TRUE(wait_until([&] { return server.connections() == 1; }));
    const std::string port = ":" + std::to_string(server.port());
    // With 101 bytes the name is one over the limit. The call returns 0 but still ends the
    // session's existing connection, so a refused login is not without effect. The server notices
    // the closed line a little later, hence the polling.
    EXPECT_EQ(s.conf->login(std::string(101, '1').c_str(), ("127.0.0.1" + port).c_str()), 0);
    EXPECT_TRUE(wait_until([&] { return server.connections() == 0; })) << "the old line is gone";
    EXPECT_EQ(s.conf->refresh_room_list(), 0) << "no line";
    // A name of exactly 100 bytes is taken.
    EXPECT_EQ(s.conf->login(std::string(100, '1').c_str(), ("127.0.0.1" + port).c_str()), 1);
}

TEST(ConfSessionAlone, VideoSizesAndFlagsAndStreamIndexes) {
    session s;
    struct Case {
        std::uint32_t asked, chosen;
    };
    // The width is in the high 16 bits and the height in the low 16. Thus 0x028001E0 is 640x480,
    // 0x00C00090 is 192x144 and 0x01600120 is 352x288. A request that matches none of these gets
    // one of them: 256x128 becomes 192x144 and 1920x1080 becomes 640x480. With a width of 0 the
    // value comes back unchanged.
    for (const Case k : {Case{640u << 16 | 480, 0x028001E0}, Case{256u << 16 | 128, 0x00C00090},
                         Case{320u << 16 | 256, 0x01600120}, Case{352u << 16 | 288, 0x01600120},
                         Case{0u << 16 | 77, 77}, Case{1920u << 16 | 1080, 0x028001E0}})
        EXPECT_EQ(s.conf->set_video_size(k.asked), k.chosen) << std::hex << k.asked;
    // The camera flag reads 8 when on, not 1 as the microphone's does, so callers should test it
    // for non-zero.
    EXPECT_EQ(s.conf->is_camera_on(), 8);
    EXPECT_EQ(s.conf->is_mic_on(), 0);
    s.conf->set_mic(1);
    EXPECT_EQ(s.conf->is_mic_on(), 1);
    // Positions run from 0 to 3. Outside them the render config is null and the user is 0, the
    // same value an empty position gives.
    EXPECT_EQ(s.conf->get_stream_render_config(4), nullptr);
    EXPECT_EQ(s.conf->get_stream_render_config(-1), nullptr);
    EXPECT_NE(s.conf->get_stream_render_config(3), nullptr);
    EXPECT_EQ(s.conf->get_stream_user(4), 0);
    EXPECT_EQ(s.conf->create_room(nullptr, "", 0), 0);
    any_item room{0, const_cast<char*>("Room001")};
    EXPECT_EQ(s.conf->create_room(&room, nullptr, 0), 0) << "no line";
    EXPECT_EQ(s.conf->enter_room(1), 0);
    EXPECT_STREQ(s.conf->get_room_subject(), "");
}

TEST(ConfSessionAlone, SpeakerPushPacksIdsAndAMovedUserWaitsForAKeyFrame) {
    session s;
    const std::int32_t ids[4] = {0, 7, 0, 9};
    s.conf->on_speakers(ids);
    std::int32_t out[4] = {};
    // get_speakers leaves out the empty positions and returns how many ids it wrote, so {0, 7, 0,
    // 9} becomes 7, 9. get_stream_user still goes by position and finds user 7 at 1.
    ASSERT_EQ(s.conf->get_speakers(out), 2);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], 9);
    EXPECT_EQ(s.conf->get_stream_user(1), 7);
    EXPECT_EQ(s.events.count(CONF_EVT_SPEAKERS_CHANGED), 1u);

    CBufferFactory packets;
    const auto feed = [&](std::int32_t user, bool key) {
        IBuffer* packet = packets.create(64);
        s.conf->on_video_data({user, 40, key ? meeting::VIDEO_FLAGS_KEY : meeting::VIDEO_FLAGS_OTHER},
                              packet->data(), 64, packet);
        // The test gives up its own reference at once, so a packet stays alive only through a
        // reference the session took. That makes packets.live() a count of what the queues hold.
        packet->release();
    };
    std::uint8_t record[meeting::VIDEO_FORMAT_RECORD_SIZE];
    meeting::write_video_format_record({fourcc_h264, 352, 288, 0}, record);
    feed(7, true);
    EXPECT_EQ(s.conf->slot(1).video.queued(), 0u) << "no format record yet: dropped";
    // The format record alone doesn't open the queue. The next frame is not a key frame and is
    // dropped; the key frame and the one after it are both kept, which makes 2.
    s.conf->on_video_config(7, record, sizeof record);
    feed(7, false);
    EXPECT_EQ(s.conf->slot(1).video.queued(), 0u) << "waits for a key frame";
    feed(7, true);
    feed(7, false);
    EXPECT_EQ(s.conf->slot(1).video.queued(), 2u);

    // User 7 moves from position 1 to 2: nothing until the next key frame.
    const std::int32_t moved[4] = {0, 0, 7, 9};
    s.conf->on_speakers(moved);
    EXPECT_EQ(s.conf->slot(1).video.queued(), 0u);
    // The record is sent again so that the missing key frame is the only reason left for dropping
    // the next packet.
    s.conf->on_video_config(7, record, sizeof record);
    feed(7, false);
    EXPECT_EQ(s.conf->slot(2).video.queued(), 0u);
    feed(7, true);
    EXPECT_EQ(s.conf->slot(2).video.queued(), 1u);
    // Hidden while the camera is off.
    s.conf->set_camera(0);
    // All four positions are hidden, including those without a user.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(static_cast<VideoStreamPlay*>(s.conf->get_stream_render_config(i))->get_fit_mode(), -1)
            << i;

    // Audio of a speaker is queued (up to 31 packets) pointing into its packet.
    for (int n = 0; n < 40; ++n) {
        IBuffer* packet = packets.create(32);
        s.conf->on_audio_data({9, static_cast<std::uint32_t>(20 * n)}, packet->data(), 32, packet);
        packet->release();
    }
    EXPECT_EQ(s.conf->slot(3).audio.queued(), AudioStreamPlay::queue_limit);
    // The 31 audio packets and the key frame still queued at position 2 make at least 32.
    EXPECT_GT(packets.live(), 31);
    // A speaker change drops every queued packet with its reference.
    const std::int32_t nobody[4] = {};
    s.conf->on_speakers(nobody);
    EXPECT_EQ(packets.live(), 0);
}

TEST_F(ConfSession, TwoUsersCreateEnterAndSpeakAndTheRoomsEventsReachTheSink) {
    session a, b;
    ASSERT_TRUE(a.log_in(server.port(), "1001"));
    ASSERT_TRUE(b.log_in(server.port(), "1002"));
    any_item room{0, const_cast<char*>("Room001")};
    // create_room writes the new room's id into the item, which starts at 0; the later calls
    // depend on it.
    ASSERT_EQ(a.conf->create_room(&room, "plans", 1), 1);
    EXPECT_NE(room.id, 0);
    ASSERT_EQ(b.conf->refresh_room_list(), 1);
    if_any_list* rooms = b.conf->get_room_list();
    // The list is locked for as long as its size and items are read, and the item's name is not
    // used after unlock.
    rooms->lock();
    ASSERT_EQ(rooms->size(), 1);
    EXPECT_STREQ(rooms->at(0)->name, "Room001");
    rooms->unlock();

    ASSERT_EQ(a.conf->enter_room(room.id), 1);
    ASSERT_EQ(b.conf->enter_room(room.id), 1);
    EXPECT_EQ(b.conf->get_curr_room(), room.id);
    EXPECT_STREQ(b.conf->get_room_subject(), "plans");
    EXPECT_TRUE(a.events.wait_for(CONF_EVT_MEMBERS_CHANGED, 0));
    // The speaker position is pushed by the server separately from the answer to enter_room, so it
    // may arrive after that call has returned.
    ASSERT_TRUE(wait_until([&] { return a.conf->get_stream_user(1) == 1002; }));
    EXPECT_TRUE(a.conf->sender().running());
    char name[8] = {};
    ASSERT_EQ(a.conf->get_user(1002, name, sizeof name), 1);
    EXPECT_STREQ(name, "1002");
    char cut[3] = {};
    // Three bytes hold "10" and the terminator. The result is still 1, so success doesn't tell the
    // caller that the name is complete.
    ASSERT_EQ(a.conf->get_user(1002, cut, sizeof cut), 1);
    EXPECT_STREQ(cut, "10") << "cut at the buffer's size";
    EXPECT_EQ(a.conf->get_user(4242, name, sizeof name), 0);

    // Subject changes of the current room are events; leaving stops the sender.
    a.conf->SetRoomSubject(room.id, "new plans");
    EXPECT_TRUE(b.events.wait_for(CONF_EVT_SUBJECT_CHANGED, 0));
    EXPECT_STREQ(b.conf->get_room_subject(), "new plans");
    ASSERT_EQ(a.conf->enter_room(0), 1);
    EXPECT_FALSE(a.conf->sender().running());
    EXPECT_EQ(a.conf->get_curr_room(), 0);

    // The room is removed while b is in it: 63 with its id, media stopped.
    ASSERT_EQ(a.conf->delete_room(room.id), 1);
    EXPECT_TRUE(b.events.wait_for(CONF_EVT_ROOM_REMOVED, room.id));
    EXPECT_FALSE(b.conf->sender().running());
    EXPECT_EQ(a.events.count(CONF_EVT_ROOM_REMOVED), 0u) << "not a's current room";

    // Server errors fail the requests.
    server.refuse(meeting::MT_ENTER_ROOM, 9);
    EXPECT_EQ(a.conf->enter_room(55), 0);
    server.refuse(meeting::MT_ROOM_LIST, 3);
    EXPECT_EQ(a.conf->refresh_room_list(), 0);
    server.refuse(meeting::MT_DELETE_ROOM, 4);
    EXPECT_EQ(a.conf->delete_room(1), 0);
    server.refuse(meeting::MT_CREATE_ROOM, 5);
    EXPECT_EQ(a.conf->create_room(&room, "", 0), 0);

    // The server ends the connections: 51, and waiting requests end with 4115.
    server.close_connections();
    EXPECT_TRUE(a.events.wait_for(CONF_EVT_DISCONNECTED, 0));
    EXPECT_TRUE(b.events.wait_for(CONF_EVT_DISCONNECTED, 0));
    EXPECT_EQ(a.conf->refresh_room_list(), 0);
}

TEST_F(ConfSession, WithheldAnswersTimeOutOnTheClockAndANewerWaiterSupersedesTheOlder) {
    ReadingsClock clock;
    // Locals are destroyed in reverse order, so the session declared below ends while the test
    // clock is still installed.
    winport::ScopedClock scoped(clock);
    session s;
    ASSERT_TRUE(s.log_in(server.port(), "1001"));
    struct Case {
        std::uint8_t command;
        std::chrono::milliseconds limit;
    };
    for (const Case k : {Case{meeting::MT_ROOM_LIST, 5000ms}, Case{meeting::MT_DELETE_ROOM, 4000ms}}) {
        server.withhold_answers(k.command, true);
        // The value -1 means the call hasn't returned yet, which keeps it apart from the results 0
        // and 1.
        std::atomic<int> result{-1};
        std::thread waiter([&] {
            result =
                k.command == meeting::MT_ROOM_LIST ? s.conf->refresh_room_list() : s.conf->delete_room(3);
        });
        // The clock may move only once the request has reached the server. Moved earlier, it could
        // shift the start of the limit, and the steps below would no longer add up to it.
        ASSERT_TRUE(server.wait_for(k.command, 1, hang_guard::limit(5s)));
        // For the room list this is 4999 of 5000 ms, so the waiter must go on; the single
        // millisecond added later reaches the limit.
        clock.advance(k.limit - 1ms);
        // Counting starts afresh after the step, so readings made before it can't pass for a look
        // at the new time.
        clock.recount();
        // The waiter looked at the moved clock and went on waiting (or ended).
        EXPECT_TRUE(wait_until(
            [&] { return result.load() != -1 || clock.readings_of(waiter.get_id()) >= 2; }, 5s));
        EXPECT_EQ(result.load(), -1) << "still waiting";
        clock.advance(1ms);
        EXPECT_TRUE(wait_until([&] { return result.load() == 0; }, 2s));
        waiter.join();
        server.withhold_answers(k.command, false);
    }

    // Two threads: the first waiter ends at once when the second replaces it.
    server.withhold_answers(meeting::MT_ROOM_LIST, true);
    std::atomic<int> first{-1};
    std::thread one([&] { first = s.conf->refresh_room_list(); });
    // The server's count runs through the whole case: the loop sent the first list request and
    // this is the second. Waiting for it before starting the other thread settles which waiter is
    // the older.
    ASSERT_TRUE(server.wait_for(meeting::MT_ROOM_LIST, 2, hang_guard::limit(5s)));
    std::atomic<int> second{-1};
    std::thread two([&] { second = s.conf->refresh_room_list(); });
    EXPECT_TRUE(wait_until([&] { return first.load() == 0; }, 2s)) << "superseded: 4114 at once";
    EXPECT_EQ(second.load(), -1);
    // The second request's answer is withheld too, so only the list's 5000 ms limit can end it.
    clock.advance(5000ms);
    two.join();
    one.join();
    EXPECT_EQ(second.load(), 0);

    // The server ends the connection under a waiter: 4115 at once, without the clock moving.
    std::atomic<int> cut{-1};
    std::thread three([&] { cut = s.conf->refresh_room_list(); });
    // This is the fourth list request, after the loop's and those of the two threads. The
    // connection is cut only once it has arrived, so the cut meets a call that is already waiting.
    ASSERT_TRUE(server.wait_for(meeting::MT_ROOM_LIST, 4, hang_guard::limit(5s)));
    server.close_connections();
    EXPECT_TRUE(wait_until([&] { return cut.load() == 0; }, 2s));
    three.join();
    EXPECT_TRUE(s.events.wait_for(CONF_EVT_DISCONNECTED, 0));
}

}  // namespace
}  // namespace qelconf
