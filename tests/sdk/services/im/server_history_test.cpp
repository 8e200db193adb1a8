// The history reads of the server's copy: roaming messages, a message's context and the offline
// files.

#include <proto/BaseDefine.pb.h>
#include <proto/GetContextMsgReq.pb.h>
#include <proto/GetRoamingMsgRequest.pb.h>
#include <proto/OfflineFilesList.pb.h>

#include "history_support.h"
#include "parlo_services/im/server_history_services.h"
#include "parlo_services/service_center_mgr.h"
#include "peers/loopback/im_history_replies.h"

namespace im_test {
namespace {

using namespace parlo::service::result;
using parlo::database::message::TMessage;
using parlo::manager::serviceCenterMgr;
using parlo::service::im::GetOfflineFileRecordService;
using parlo::service::im::GetRoamingContextService;
using parlo::service::im::GetRoamingMsgService;

constexpr std::uint64_t kLimit = 0x7fffffffffffffffull;

// Items at 5, 9 and 7, with one between them whose bytes do not parse.
std::vector<proto::MessageListItem> unorderedItems() {
    auto items = listedAt({5, 9});
    proto::MessageListItem broken;
    broken.set_msg_time(8);
    broken.set_msg_data("\xff\xff\xff");
    items.push_back(broken);
    items.push_back(listedAt({7}).front());
    return items;
}

class ServerHistoryTest : public ImServicesTest {};

TEST_F(ServerHistoryTest, RoamingMessagesComeInTheAskedOrderAndTheDirectionGoesAsZeroOrOne) {
    login();
    replyWith(proto::CID_GetRoamingMsg, loopback::roaming_reply(200, unorderedItems(), true));
    const struct {
        const char* name;
        std::uint64_t timestamp;
        bool front;
        bool isDesc;
        std::uint64_t sentTime;
        proto::RoamingDirection direction;
        std::vector<std::uint64_t> times;
    } cases[] = {
        {"older, newest first", 1000, true, true, 1000, proto::RoamingDirection_Older, {9, 7, 5}},
        {"newer, oldest first", kLimit + 6, false, false, kLimit, proto::RoamingDirection_Newer, {5, 7, 9}},
    };
    std::size_t sent = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = resultOf<MessageRecordResult>(
            deliveries_, serviceCenterMgr.doService<GetRoamingMsgService>(
                             deliveries_.callback(), kPeer, parlo::types::SessionType::User, c.timestamp,
                             c.front, std::uint8_t{30}, c.isDesc));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->resultcode, 200);
        EXPECT_TRUE(result->hasMore);
        EXPECT_EQ(timesOf(result->messages), c.times);
        EXPECT_EQ(idOf(result->messages.front()), "m" + std::to_string(c.times.front()));
        EXPECT_TRUE(log_.contains("SendMsg ParseFromString failed. server timestamp: 8"));
        const auto requests = received(proto::CID_GetRoamingMsg);
        ASSERT_EQ(requests.size(), ++sent);
        proto::GetRoamingMsgRequest request;
        ASSERT_TRUE(requests.back().read(request));
        EXPECT_EQ(request.session_id(), kPeer);
        EXPECT_EQ(request.count(), 30u);
        EXPECT_EQ(request.timestamp(), c.sentTime);
        EXPECT_EQ(request.direction(), c.direction);
    }
    // Roaming messages are never stored.
    EXPECT_TRUE(storedMessages().empty());
}

TEST_F(ServerHistoryTest, AContextCarriesTheRepliedIdAndTheMessagesInOrder) {
    login();
    replyWith(proto::CID_GetContextMsg, loopback::context_reply(200, unorderedItems(), "m7"));
    const auto result = resultOf<RoamingContextResult>(
        deliveries_, serviceCenterMgr.doService<GetRoamingContextService>(
                         deliveries_.callback(), kPeer, parlo::types::SessionType::User, std::string("m7"),
                         std::uint32_t{10}, true));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->resultcode, 200);
    EXPECT_EQ(result->msgId, L"m7");
    EXPECT_EQ(timesOf(result->messages), (std::vector<std::uint64_t>{9, 7, 5}));
    proto::GetContextRequest request;
    ASSERT_FALSE(received(proto::CID_GetContextMsg).empty());
    ASSERT_TRUE(received(proto::CID_GetContextMsg).front().read(request));
    EXPECT_EQ(request.msg_id(), "m7");
    EXPECT_EQ(request.count(), 10u);
}

proto::OfflineFile offlineFile(const std::string& mid, const std::string& name) {
    proto::OfflineFile file;
    file.set_sender_id(kPeer);
    file.set_session_id(kUser);
    file.set_file_time(123);
    file.set_filename(name);
    file.set_filepath("files/" + name);
    file.set_filesize(2048);
    file.set_mid(mid);
    file.set_md5("0123abcd");
    return file;
}

TEST_F(ServerHistoryTest, EveryOfflineFileOfAMessageTakesItsExtendData) {
    login();
    storeMessage("m1", 100);
    ASSERT_TRUE(TMessage::getInstance()->updateExtendData("m1", "ext-1"));
    const std::vector<proto::OfflineFile> files = {offlineFile("m1", "a.txt"), offlineFile("gone", "b.txt"),
                                                   offlineFile("m1", "c.txt")};
    const struct {
        const char* name;
        std::uint32_t code;
        std::vector<std::string> records;
    } cases[] = {
        {"answered", 200, {"a.txt:ext-1", "b.txt:", "c.txt:ext-1"}},
        {"refused", 500, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        replyWith(proto::CID_OfflineFileList, loopback::offline_files_reply(c.code, files, true));
        const std::uint32_t reqid = serviceCenterMgr.doService<GetOfflineFileRecordService>(
            deliveries_.callback(), 1, kPeer, std::uint32_t{20}, std::uint64_t{0}, std::uint64_t{5000}, true);
        const auto result = resultOf<OfflineFileRecordResult>(deliveries_, reqid);
        ASSERT_TRUE(result);
        // The next case is a request of its own, not joined to this one.
        ASSERT_TRUE(eventually([reqid] { return !serviceCenterMgr.exists(reqid); }));
        EXPECT_EQ(result->resultcode, static_cast<int>(c.code));
        EXPECT_EQ(result->hasMore, c.code == 200);
        std::vector<std::string> records;
        for (const auto& record : result->records)
            records.push_back(parlo::common::Utils::toUTF8(record.fileName) + ":" + record.extendData);
        EXPECT_EQ(records, c.records);
    }
    proto::OfflineFileListReq request;
    ASSERT_FALSE(received(proto::CID_OfflineFileList).empty());
    ASSERT_TRUE(received(proto::CID_OfflineFileList).front().read(request));
    EXPECT_EQ(request.type(), proto::OfflineFileListType_User);
    EXPECT_EQ(request.mate_id(), kPeer);
    EXPECT_EQ(request.end_time(), 5000u);
    EXPECT_EQ(request.count(), 20u);
    EXPECT_TRUE(request.include_time());
}

}  // namespace
}  // namespace im_test
