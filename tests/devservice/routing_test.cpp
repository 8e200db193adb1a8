// The program's routing between signed-in links, against raw clients: recalls and their time
// limit, group delivery once per member link with its acknowledgements, removed and banned
// members, read positions, presence and the kick-out of a second sign-in of the same kind.
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <proto/ContactMaintain.pb.h>
#include <proto/GetContextMsgReq.pb.h>
#include <proto/GetContextMsgRes.pb.h>
#include <proto/GetRoamingMsgRequest.pb.h>
#include <proto/GetRoamingMsgResponse.pb.h>
#include <proto/KickoutNotify.pb.h>
#include <proto/MessageType.pb.h>
#include <proto/OfflineFileMessage.pb.h>
#include <proto/OfflineFilesList.pb.h>
#include <proto/RecallMessage.pb.h>
#include <proto/SearchMsgReq.pb.h>
#include <proto/SearchMsgRes.pb.h>
#include <proto/SessionListRequest.pb.h>
#include <proto/SessionListResponse.pb.h>
#include <proto/UserStatusNotify.pb.h>
#include <thread>

#include "hang_guard.h"
#include "message_service_fixture.h"
#include "peers/loopback/chat_pushes.h"
#include "peers/loopback/message_store.h"
#include "peers/loopback/presence_service.h"

namespace loopback_test {
namespace {

using loopback::LcRecord;

constexpr std::uint16_t kSearch = 21;
constexpr std::uint16_t kContext = 22;
constexpr std::uint16_t kRoaming = 39;
constexpr std::uint16_t kOfflineFiles = 40;
constexpr std::uint16_t kContactMaintain = 41;
constexpr std::uint16_t kUserStatusNotify = 82;
constexpr std::uint16_t kKickout = 83;

proto::SendMsgRequest text_to(const char* id, std::uint32_t to, std::uint32_t session_type) {
    return loopback::rich_text_push(id, 0, to, session_type, {loopback::rich_text_piece("你好，世界")});
}

proto::SendMsgRequest recall_of(const char* id, std::uint32_t to) {
    proto::SendMsgRequest recall;
    recall.mutable_payload()->set_msg_id(id);
    recall.mutable_payload()->mutable_from();
    auto* receiver = recall.mutable_payload()->add_to();
    receiver->set_id(to);
    receiver->set_session_type(loopback::kUserSession);
    recall.mutable_payload()->set_msg_type(proto::MSG_TYPE_RECALL);
    return recall;
}

// The next packet of `command` that is not a reply; nothing within the client's read time.
std::optional<ClientPacket> next_push(Signed& who, std::uint16_t command) {
    for (auto packet = who.client->read(who.key); packet; packet = who.client->read(who.key))
        if (!packet->response && packet->command == command) return packet;
    return std::nullopt;
}

bool eventually(const std::function<bool()>& condition) {
    return hang_guard::poll_until(condition, std::chrono::seconds(5), std::chrono::milliseconds(5));
}

// True when the link ends after at most a few more packets.
bool ends(Signed& who) {
    for (int packet = 0; packet < 5; ++packet)
        if (who.client->at_end()) return true;
    return false;
}

class RoutingTest : public MessageServiceTest {
protected:
    void SetUp() override {
        MessageServiceTest::SetUp();
        loopback::install_presence_service(service_, store_, groups_);
    }

    // The chat pushes each link got, by link.
    std::map<std::uint64_t, int> chat_pushes_by_link(const std::string& msg_id) const {
        std::map<std::uint64_t, int> links;
        for (const LcRecord& record : service_.records()) {
            proto::SendMsgRequest pushed;
            if (record.direction == LcRecord::Direction::sent && !record.response &&
                record.command == kSendMsg && record.read(pushed) && pushed.payload().msg_id() == msg_id)
                ++links[record.link];
        }
        return links;
    }

    // Acknowledges a pushed chat message as a client does.
    static void acknowledge(Signed& who, const ClientPacket& pushed) {
        proto::SendMsgRequest message;
        ASSERT_TRUE(proto::ParseMessage(pushed.message, message));
        proto::SendMsgResponse ack;
        ack.mutable_base_response()->set_code(200);
        ack.set_msg_id(message.payload().msg_id());
        ASSERT_TRUE(who.client->send(kSendMsg, true, 0, ack.SerializeAsString(), who.key));
    }
};

TEST_F(RoutingTest, ARecallWithinTheLimitTakesTheMessagesPlaceAndReachesTheOtherPartyALaterOneIsRefused) {
    Signed sender = sign_in(kUserId, kToken);
    Signed receiver = sign_in(kOther, kOtherToken);
    const std::uint64_t sent_at = now_;
    proto::SendMsgResponse accepted;
    ASSERT_TRUE(proto::ParseMessage(ask(sender, kSendMsg, text_to("m1", kOther, loopback::kUserSession), 2),
                                    accepted));
    ASSERT_EQ(accepted.base_response().code(), 200u);
    ASSERT_TRUE(proto::ParseMessage(ask(sender, kSendMsg, text_to("m2", kOther, loopback::kUserSession), 3),
                                    accepted));

    EXPECT_EQ(send_code(sender, recall_of("nothing", kOther), 4), 404u);
    // The service's times rise by one per message: m2 lies one microsecond after m1.
    now_ = sent_at + static_cast<std::uint64_t>(kRecallLimit.count());
    EXPECT_EQ(send_code(sender, recall_of("m1", kOther), 5), 200u) << "exactly at the limit";
    now_ = sent_at + 1 + static_cast<std::uint64_t>(kRecallLimit.count()) + 1;
    EXPECT_EQ(send_code(sender, recall_of("m2", kOther), 6), loopback::kRecallTooLate);
    const auto kept = loopback::stored_message(*store_, "m2");
    ASSERT_TRUE(kept);
    EXPECT_EQ(loopback::payload_of(*kept)->msg_type(), proto::MSG_TYPE_RICH_TEXT);

    const auto recalled = loopback::stored_message(*store_, "m1");
    ASSERT_TRUE(recalled);
    const auto envelope = loopback::payload_of(*recalled);
    ASSERT_TRUE(envelope);
    EXPECT_EQ(envelope->msg_type(), proto::MSG_TYPE_RECALL);
    EXPECT_EQ(envelope->from().id(), kUserId);
    proto::RecallMessage body;
    ASSERT_TRUE(proto::ParseMessage(envelope->content(), body));
    EXPECT_EQ(body.msg_time(), sent_at);
    EXPECT_EQ(recalled->msg_time(), sent_at);
    const auto history = loopback::messages_of(*store_, "u:10001:10002");
    ASSERT_EQ(history.size(), 2u) << "the envelope stands where the message stood";
    EXPECT_EQ(loopback::payload_of(history[0])->msg_id(), "m1");

    std::vector<std::string> pushed;
    while (pushed.size() < 3) {
        const auto packet = next_push(receiver, kSendMsg);
        ASSERT_TRUE(packet) << pushed.size();
        proto::SendMsgRequest message;
        ASSERT_TRUE(proto::ParseMessage(packet->message, message));
        pushed.push_back(message.payload().msg_id() + ":" + std::to_string(message.payload().msg_type()));
    }
    EXPECT_EQ(pushed, (std::vector<std::string>{"m1:1", "m2:1", "m1:201"}));
    EXPECT_EQ(send_code(receiver, recall_of("m2", kUserId), 2), 403u) << "not the receiver's message";
}

TEST_F(RoutingTest, AGroupMessageReachesEveryOtherMemberLinkOnceARemovedMemberNothingABannedOneIsRefused) {
    loopback::group_rpc::GroupMember other;
    other.userMember = static_cast<std::int32_t>(kOther);
    ASSERT_TRUE(groups_->put_members(kGroup, {other}));
    Signed sender = sign_in(kUserId, kToken);
    Signed sender_phone = sign_in(kUserId, kToken, proto::DeviceType_2);
    Signed third = sign_in(kThird, kThirdToken);
    Signed third_phone = sign_in(kThird, kThirdToken, proto::DeviceType_4);
    Signed removed = sign_in(kOther, kOtherToken);
    ASSERT_TRUE(groups_->remove_members(kGroup, {static_cast<std::int32_t>(kOther)}));

    EXPECT_EQ(send_code(sender, text_to("g1", kGroup, loopback::kGroupSession), 2), 200u);
    for (Signed* member : {&sender_phone, &third, &third_phone}) {
        const auto packet = next_push(*member, kSendMsg);
        ASSERT_TRUE(packet);
        acknowledge(*member, *packet);
    }
    const auto pushes = chat_pushes_by_link("g1");
    EXPECT_EQ(pushes.size(), 3u) << "the sender's other link and the third member's two";
    for (const auto& [link, count] : pushes) EXPECT_EQ(count, 1) << "link " << link;
    ASSERT_TRUE(eventually([&] { return acks_->links_of("g1").size() == 3; }));
    std::vector<std::uint64_t> pushed_links;
    for (const auto& entry : pushes) pushed_links.push_back(entry.first);
    EXPECT_EQ(acks_->links_of("g1"), pushed_links);
    EXPECT_EQ(send_code(removed, text_to("g2", kGroup, loopback::kGroupSession), 2), 403u);

    ASSERT_TRUE(groups_->change_member(kGroup, static_cast<std::int32_t>(kThird),
                                       [](auto& row) { row.forbidTalk = 1; }));
    EXPECT_EQ(send_code(third, text_to("g3", kGroup, loopback::kGroupSession), 3), loopback::kBannedFromTalk);
    EXPECT_FALSE(loopback::stored_message(*store_, "g3"));
    EXPECT_TRUE(chat_pushes_by_link("g3").empty());
}

TEST_F(RoutingTest, TheSessionListCountsUnreadMessagesAfterTheReadPositionThatUpkeepMoves) {
    Signed sender = sign_in(kUserId, kToken);
    Signed receiver = sign_in(kOther, kOtherToken);
    for (const char* id : {"u1", "u2", "u3"})
        ASSERT_EQ(send_code(sender, text_to(id, kOther, loopback::kUserSession), 2), 200u);
    const auto unread = [&](Signed& who, std::uint32_t seq_no) {
        proto::SessionListResponse sessions;
        EXPECT_TRUE(
            proto::ParseMessage(ask(who, kSessionList, proto::SessionListRequest(), seq_no), sessions));
        return sessions.sessions_size() == 1 ? static_cast<int>(sessions.sessions(0).unread_count()) : -1;
    };
    EXPECT_EQ(unread(receiver, 2), 3);
    EXPECT_EQ(unread(sender, 3), 0) << "the own messages are read";

    proto::ContactMaintain clear;
    clear.set_option(proto::ContactOption_ClearBadge);
    clear.set_session_id(kUserId);
    clear.set_session_type(loopback::kUserSession);
    ask(receiver, kContactMaintain, clear, 3);
    EXPECT_EQ(unread(receiver, 4), 0);
    ASSERT_EQ(send_code(sender, text_to("u4", kOther, loopback::kUserSession), 4), 200u);
    EXPECT_EQ(unread(receiver, 5), 1);

    // A removed session is named removed at the removal's time until a newer message comes.
    const auto listed = [&](std::uint32_t seq_no) {
        proto::SessionListResponse sessions;
        EXPECT_TRUE(
            proto::ParseMessage(ask(receiver, kSessionList, proto::SessionListRequest(), seq_no), sessions));
        EXPECT_EQ(sessions.sessions_size(), 1);
        return sessions.sessions_size() == 1 ? sessions.sessions(0) : proto::RecentSessionInfo();
    };
    const std::uint64_t last_time = listed(6).timestamp();
    proto::ContactMaintain remove = clear;
    remove.set_option(proto::ContactOption_RemoveContact);
    ask(receiver, kContactMaintain, remove, 7);
    const proto::RecentSessionInfo removed = listed(8);
    EXPECT_FALSE(removed.sync_flag());
    EXPECT_GE(removed.timestamp(), last_time);
    EXPECT_FALSE(removed.has_msg());
    ASSERT_EQ(send_code(sender, text_to("u5", kOther, loopback::kUserSession), 5), 200u);
    const proto::RecentSessionInfo back = listed(9);
    EXPECT_TRUE(back.sync_flag());
    EXPECT_GT(back.timestamp(), removed.timestamp());
    EXPECT_EQ(back.unread_count(), 1u);
}

// Five messages 10001 -> 10002 at times T..T+4: "m0".."m3" texts, "f4" an offline file.
TEST_F(RoutingTest, RoamingContextSearchAndOfflineFilesAnswerFromTheStoredMessages) {
    Signed sender = sign_in(kUserId, kToken);
    Signed receiver = sign_in(kOther, kOtherToken);
    const std::uint64_t first = now_;
    const char* texts[] = {"你好，世界", "今天开会", "世界很大", "明天见"};
    for (int i = 0; i < 4; ++i)
        ASSERT_EQ(
            send_code(sender,
                      loopback::rich_text_push(("m" + std::to_string(i)).c_str(), 0, kOther,
                                               loopback::kUserSession, {loopback::rich_text_piece(texts[i])}),
                      static_cast<std::uint32_t>(i + 2)),
            200u);
    proto::OfflineFileMessage file;
    file.set_file_name("计划.docx");
    file.set_file_url("http://127.0.0.1/files/plan");
    file.set_file_size(1234);
    file.set_file_md5("0123456789abcdef0123456789abcdef");
    proto::SendMsgRequest with_file = text_to("f4", kOther, loopback::kUserSession);
    with_file.mutable_payload()->set_msg_type(proto::MSG_TYPE_OFFLINE_FILE);
    with_file.mutable_payload()->set_content(file.SerializeAsString());
    ASSERT_EQ(send_code(sender, with_file, 6), 200u);

    const auto ids = [](const auto& reply) {
        std::vector<std::string> found;
        for (const auto& item : reply.msgs()) {
            proto::SendMsgRequest message;
            EXPECT_TRUE(proto::ParseMessage(item.msg_data(), message));
            found.push_back(message.payload().msg_id());
        }
        return found;
    };
    const struct {
        proto::RoamingDirection direction;
        std::uint64_t time;
        std::vector<std::string> expected;
        bool more;
    } roaming_cases[] = {{proto::RoamingDirection_Older, 0, {"f4", "m3"}, true},
                         {proto::RoamingDirection_Older, first + 2, {"m1", "m0"}, false},
                         {proto::RoamingDirection_Newer, first + 2, {"m3", "f4"}, false}};
    std::uint32_t seq_no = 2;
    for (const auto& c : roaming_cases) {
        SCOPED_TRACE(c.time);
        proto::GetRoamingMsgRequest asked;
        asked.set_session_id(kUserId);
        asked.set_session_type(loopback::kUserSession);
        asked.set_count(2);
        asked.set_timestamp(c.time);
        asked.set_direction(c.direction);
        proto::GetRoamingMsgResponse reply;
        ASSERT_TRUE(proto::ParseMessage(ask(receiver, kRoaming, asked, ++seq_no), reply));
        EXPECT_EQ(ids(reply), c.expected);
        EXPECT_EQ(reply.has_more(), c.more);
    }

    proto::GetContextRequest around;
    around.set_session_id(kUserId);
    around.set_session_type(loopback::kUserSession);
    around.set_msg_id("m2");
    around.set_count(1);
    proto::GetContextResponse context;
    ASSERT_TRUE(proto::ParseMessage(ask(receiver, kContext, around, ++seq_no), context));
    EXPECT_EQ(ids(context), (std::vector<std::string>{"m1", "m2", "m3"}));

    const struct {
        std::uint32_t session;
        const char* keyword;
        std::vector<std::string> expected;
    } search_cases[] = {
        {kUserId, "世界", {"m2", "m0"}}, {0, "开会", {"m1"}}, {kThird, "世界", {}}, {0, "", {}}};
    for (const auto& c : search_cases) {
        SCOPED_TRACE(c.keyword);
        proto::SearchMsgRequest asked;
        asked.set_session_id(c.session);
        asked.set_session_type(loopback::kUserSession);
        asked.set_keyword(c.keyword);
        asked.set_count(10);
        proto::SearchMsgResponse found;
        ASSERT_TRUE(proto::ParseMessage(ask(receiver, kSearch, asked, ++seq_no), found));
        EXPECT_EQ(ids(found), c.expected);
    }

    proto::OfflineFileListReq files;
    files.set_type(proto::OfflineFileListType_User);
    files.set_count(10);
    files.set_include_time(true);
    proto::OfflineFileListRes listed;
    ASSERT_TRUE(proto::ParseMessage(ask(receiver, kOfflineFiles, files, ++seq_no), listed));
    ASSERT_EQ(listed.files_size(), 1);
    EXPECT_EQ(listed.files(0).mid(), "f4");
    EXPECT_EQ(listed.files(0).filename(), "计划.docx");
    EXPECT_EQ(listed.files(0).sender_id(), kUserId);
    EXPECT_EQ(listed.files(0).session_id(), kUserId);
    EXPECT_EQ(listed.files(0).file_time(), first + 4);
    files.set_type(proto::OfflineFileListType_Group);
    ASSERT_TRUE(proto::ParseMessage(ask(receiver, kOfflineFiles, files, ++seq_no), listed));
    EXPECT_EQ(listed.files_size(), 0);
}

TEST_F(RoutingTest, ASecondSignInOfTheSameKindKicksTheFirstOutAndPresenceReachesTheGroup) {
    Signed watcher = sign_in(kThird, kThirdToken);
    Signed first = sign_in(kUserId, kToken);
    const auto online = next_push(watcher, kUserStatusNotify);
    ASSERT_TRUE(online) << "10001 and 10003 share a group";
    proto::UserStatusNotify status;
    ASSERT_TRUE(proto::ParseMessage(online->message, status));
    EXPECT_EQ(std::vector<std::uint32_t>(status.status_list().begin(), status.status_list().end()),
              (std::vector<std::uint32_t>{kUserId, 1}));

    Signed phone = sign_in(kUserId, kToken, proto::DeviceType_2);
    Signed second = sign_in(kUserId, kToken);
    const auto kicked = next_push(first, kKickout);
    ASSERT_TRUE(kicked);
    proto::KickoutNotify notice;
    ASSERT_TRUE(proto::ParseMessage(kicked->message, notice));
    EXPECT_EQ(notice.code(), loopback::kSignedInElsewhere);
    EXPECT_EQ(notice.device_type(), 1u);
    EXPECT_TRUE(ends(first)) << "the kicked link is closed";
    ASSERT_TRUE(eventually([&] { return service_.logged_in_links() == 3; }));
    // The phone kept its link: its presence and the new link's are in the word.
    EXPECT_EQ(loopback::presence_word(service_.logins(), kUserId), 0x11u);
    EXPECT_EQ(send_code(phone, text_to("p1", kOther, loopback::kUserSession), 2), 200u);
}

}  // namespace
}  // namespace loopback_test
