#include "peers/loopback/meeting_server.h"

#include <future>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/time.h>
#include <vector>

#include "hang_guard.h"

// The meeting server driven over TCP with packets written byte by byte from the protocol's tables.
namespace loopback_test {
namespace {

using namespace std::chrono_literals;

std::string u16(unsigned value) {
    return {static_cast<char>(value >> 8), static_cast<char>(value)};
}
std::string u32(std::uint32_t value) {
    return u16(value >> 16) + u16(value & 0xFFFF);
}
std::string id_field(char tag, std::uint32_t value) {
    return tag + u32(value);
}
std::string text_field(char tag, const std::string& text) {
    return tag + u16(text.size()) + text + '\0';
}
std::string packet(char type, const std::string& body) {
    return std::string{'\0', type} + u16(body.size()) + body;
}
std::string seq(unsigned value) {
    return "\x07" + u16(value);
}
std::string answer(unsigned sequence, char command, const std::string& fields) {
    return packet('\x02', seq(sequence) + "\x06" + u16(static_cast<std::uint8_t>(command)) + fields);
}

// One client connection reading whole packets, each read bounded by a time-out no shorter than
// the tests' floor.
class Client {
public:
    explicit Client(std::uint16_t port) : socket_(loopback::connect_local(port)) {
        timeval limit{std::chrono::duration_cast<std::chrono::seconds>(hang_guard::limit(5s)).count(), 0};
        setsockopt(socket_.fd(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    }
    void send(const std::string& bytes) { ASSERT_TRUE(socket_.write_all(bytes)); }
    // The next packet, or "" when none came.
    std::string next() {
        char header[4];
        if (!socket_.read_exact(header, 4)) return "";
        std::string body(static_cast<std::uint8_t>(header[2]) << 8 | static_cast<std::uint8_t>(header[3]),
                         '\0');
        if (!body.empty() && !socket_.read_exact(body.data(), body.size())) return "";
        return std::string(header, 4) + body;
    }
    void login(std::int32_t user) {
        send(
            packet('\x01', seq(1) + id_field('\x05', 0x20180115) + text_field('\x11', std::to_string(user))));
        ASSERT_EQ(next(), answer(1, '\x01', id_field('\x12', user)));
    }
    void shutdown() { socket_.shutdown(); }

private:
    loopback::Socket socket_;
};

std::string member(std::int32_t user) {
    return id_field('\x12', user) + text_field('\x11', std::to_string(user));
}
std::string speakers(std::vector<std::int32_t> ids) {
    std::string body;
    for (std::int32_t id : ids) body += id_field('\x12', id);
    return packet('\x16', body);
}
std::string enter(unsigned sequence, std::int32_t room) {
    return packet('\x14', seq(sequence) + id_field('\x22', room) + "\x13" + u16(0x000B));
}

class MeetingServerTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start(0)) << server.last_error(); }
    loopback::MeetingServer server;
};

TEST_F(MeetingServerTest, LogsInByUserIdAndAnswersRoomRequests) {
    Client client(server.port());
    client.send(packet('\x01', seq(1) + id_field('\x05', 0x20180115) + text_field('\x11', "alice")));
    EXPECT_EQ(client.next(),
              answer(1, '\x01', id_field('\x01', 1) + text_field('\x02', "the user name is not a user id")));
    client.send(packet('\x11', seq(2)));
    EXPECT_EQ(client.next(), answer(2, '\x11', id_field('\x01', 4) + text_field('\x02', "not logged in")));
    client.login(10001);
    client.send(packet('\x11', seq(3)));
    EXPECT_EQ(client.next(), answer(3, '\x11', std::string(1, '\0')));  // no rooms: one byte that is no entry
    client.send(
        packet('\x12', seq(4) + text_field('\x21', "daily") + "\x24" + u16(1) + text_field('\x23', "s")));
    EXPECT_EQ(client.next(), answer(4, '\x12', id_field('\x22', 1)));
    client.send(packet('\x11', seq(5)));
    EXPECT_EQ(client.next(), answer(5, '\x11', id_field('\x22', 1) + text_field('\x21', "daily")));
    client.send(packet('\x13', seq(6) + id_field('\x22', 9)));
    EXPECT_EQ(client.next(), answer(6, '\x13', id_field('\x01', 2) + text_field('\x02', "no such room")));
    client.send(enter(7, 1));
    EXPECT_EQ(client.next(), answer(7, '\x14', id_field('\x22', 1) + text_field('\x23', "s")));
    EXPECT_EQ(client.next(), packet('\x15', member(10001)));
    EXPECT_EQ(client.next(), speakers({10001}));
    client.send(packet('\x17', seq(8) + id_field('\x22', 1) + text_field('\x23', "new")));
    EXPECT_EQ(client.next(), answer(8, '\x17', id_field('\x22', 1)));
    EXPECT_EQ(client.next(), packet('\x52', id_field('\x22', 1) + text_field('\x23', "new")));
    client.send(enter(9, 0));
    EXPECT_EQ(client.next(), answer(9, '\x14', id_field('\x22', 0) + text_field('\x23', "")));
    client.send(packet('\x13', seq(10) + id_field('\x22', 1)));
    EXPECT_EQ(client.next(), answer(10, '\x13', id_field('\x22', 1)));
    EXPECT_TRUE(server.rooms().empty());
}

TEST_F(MeetingServerTest, FirstFourToEnterSpeakAndTheirMediaReachTheOthers) {
    const std::int32_t room = server.add_room("all hands", "plans");
    std::vector<std::unique_ptr<Client>> clients;
    for (std::int32_t user = 1; user <= 5; ++user) {
        clients.push_back(std::make_unique<Client>(server.port()));
        clients.back()->login(user);
        clients.back()->send(enter(2, room));
        EXPECT_EQ(clients.back()->next(),
                  answer(2, '\x14', id_field('\x22', room) + text_field('\x23', "plans")));
        std::string members;
        for (std::int32_t listed = 1; listed <= user; ++listed) members += member(listed);
        EXPECT_EQ(clients.back()->next(), packet('\x15', members));
        std::vector<std::int32_t> expected;
        for (std::int32_t id = 1; id <= std::min(user, 4); ++id) expected.push_back(id);
        for (std::int32_t earlier = 0; earlier < user - 1; ++earlier)
            EXPECT_EQ(clients[earlier]->next(), packet('\x50', member(user))) << earlier;
        for (auto& client : clients) EXPECT_EQ(client->next(), speakers(expected));
    }
    // A speaker's audio reaches the four others, stamped with its own id whatever it wrote.
    const std::string audio_body = "\x15" + u32(99) + u32(1234) + "\x17" + "opus";
    clients[1]->send(packet('\x21', audio_body));
    const std::string relayed = packet('\x21', "\x15" + u32(2) + u32(1234) + "\x17" + "opus");
    for (int other : {0, 2, 3, 4}) EXPECT_EQ(clients[other]->next(), relayed) << other;
    // The fifth is no speaker: its video goes nowhere, so the next packet the others see is the leave.
    clients[4]->send(packet('\x31', "\x16" + u32(5) + u32(1) + "\x07\x18" + "h264"));
    ASSERT_TRUE(server.wait_for(0x31, 1, hang_guard::limit(5s)));
    clients[0]->shutdown();
    for (int other : {1, 2, 3, 4}) {
        EXPECT_EQ(clients[other]->next(), packet('\x51', id_field('\x12', 1))) << other;
        EXPECT_EQ(clients[other]->next(), speakers({2, 3, 4, 5})) << other;
    }
    // Deleting the room tells everybody else it is gone.
    clients[1]->send(packet('\x13', seq(3) + id_field('\x22', room)));
    EXPECT_EQ(clients[1]->next(), answer(3, '\x13', id_field('\x22', room)));
    for (int other : {2, 3, 4}) EXPECT_EQ(clients[other]->next(), packet('\x58', id_field('\x22', room)));
}

// What a request changes goes out after the server's lock is let go, from the requester's thread.
// The first member's thread is held there (its observer waits) while the second enters: the first
// member still reads its own answer first and the second's speakers list last, so its last list
// is the room's, not the one of its own entry.
TEST_F(MeetingServerTest, PacketsLeaveInTheOrderTheRoomChangedWhicheverThreadSendsThem) {
    const std::int32_t room = server.add_room("all hands", "plans");
    Client first(server.port()), second(server.port());
    first.login(1);
    second.login(2);
    std::promise<void> held;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    server.set_observer([&held, released](const loopback::MeetingRecord& record) {
        if (record.user != 1 || record.type != 0x14) return;
        held.set_value();
        released.wait();
    });
    // Let go whatever happens below: the server's stop joins the held thread.
    struct let_go {
        std::promise<void>& release;
        ~let_go() { release.set_value(); }
    } at_the_end{release};
    first.send(enter(2, room));
    held.get_future().wait();
    second.send(enter(2, room));
    EXPECT_EQ(second.next(), answer(2, '\x14', id_field('\x22', room) + text_field('\x23', "plans")));
    EXPECT_EQ(second.next(), packet('\x15', member(1) + member(2)));
    EXPECT_EQ(second.next(), speakers({1, 2}));
    EXPECT_EQ(first.next(), answer(2, '\x14', id_field('\x22', room) + text_field('\x23', "plans")));
    EXPECT_EQ(first.next(), packet('\x15', member(1)));
    EXPECT_EQ(first.next(), speakers({1}));
    EXPECT_EQ(first.next(), packet('\x50', member(2)));
    EXPECT_EQ(first.next(), speakers({1, 2}));
}

// A member entering after a speaker sent its video format gets the last one it sent, after the
// member list; the media themselves are relayed and counted, never kept.
TEST_F(MeetingServerTest, ALaterMemberGetsEachSpeakersLastVideoFormatAndNoMediaAreKept) {
    const std::int32_t room = server.add_room("all hands");
    Client speaker(server.port());
    speaker.login(1);
    speaker.send(enter(2, room));
    ASSERT_EQ(speaker.next(), answer(2, '\x14', id_field('\x22', room) + text_field('\x23', "")));
    ASSERT_EQ(speaker.next(), packet('\x15', member(1)));
    ASSERT_EQ(speaker.next(), speakers({1}));
    const auto format = [](std::uint32_t width) { return "\x12" + u32(99) + "\x14\x12\x01\x01" + u32(width); };
    speaker.send(packet('\x30', format(320)));
    speaker.send(packet('\x30', format(640)));
    const std::string picture = "\x16" + u32(99) + u32(1) + "\x07\x18" + "h264";
    for (int i = 0; i < 50; ++i) speaker.send(packet('\x31', picture));
    ASSERT_TRUE(server.wait_for(0x31, 50, hang_guard::limit(5s)));
    for (const loopback::MeetingRecord& record : server.received())
        EXPECT_TRUE(record.type != 0x30 && record.type != 0x31) << "a media packet was kept";

    Client later(server.port());
    later.login(2);
    later.send(enter(2, room));
    EXPECT_EQ(later.next(), answer(2, '\x14', id_field('\x22', room) + text_field('\x23', "")));
    EXPECT_EQ(later.next(), packet('\x15', member(1) + member(2)));
    EXPECT_EQ(later.next(), packet('\x30', "\x12" + u32(1) + "\x14\x12\x01\x01" + u32(640)));
    EXPECT_EQ(later.next(), speakers({1, 2}));

    // A speaker who left has no format any more.
    speaker.send(enter(3, 0));
    EXPECT_EQ(later.next(), packet('\x51', id_field('\x12', 1)));
    EXPECT_EQ(later.next(), speakers({2}));
    Client third(server.port());
    third.login(3);
    third.send(enter(2, room));
    EXPECT_EQ(third.next(), answer(2, '\x14', id_field('\x22', room) + text_field('\x23', "")));
    EXPECT_EQ(third.next(), packet('\x15', member(2) + member(3)));
    EXPECT_EQ(third.next(), speakers({2, 3}));
}

TEST_F(MeetingServerTest, TestsScriptRefusalsWithheldAnswersRawBytesAndClosing) {
    Client client(server.port());
    server.refuse(0x01, 60, "refused");
    client.send(packet('\x01', seq(1) + id_field('\x05', 0x20180115) + text_field('\x11', "7")));
    EXPECT_EQ(client.next(), answer(1, '\x01', id_field('\x01', 60) + text_field('\x02', "refused")));
    server.allow(0x01);
    client.login(7);
    server.refuse(0x12, 7);
    client.send(packet('\x12', seq(2) + text_field('\x21', "r") + "\x24" + u16(0) + text_field('\x23', "")));
    EXPECT_EQ(client.next(), answer(2, '\x12', id_field('\x01', 7)));
    server.withhold_answers(0x11, true);
    client.send(packet('\x11', seq(3)));
    ASSERT_TRUE(server.wait_for(0x11, 1, hang_guard::limit(5s)));
    server.send_raw(std::string("\x01\x02\x00\x00", 4), {2});
    EXPECT_EQ(client.next(), std::string("\x01\x02\x00\x00", 4));  // the withheld answer never came first
    client.send(packet('\x08', ""));
    ASSERT_TRUE(server.wait_for(0x08, 1, hang_guard::limit(5s)));
    EXPECT_EQ(server.received().back().user, 7);
    server.close_connections();
    EXPECT_EQ(client.next(), "");
}

}  // namespace
}  // namespace loopback_test
