// The program as a process: messages sent to a user who is not signed in wait in its store and
// reach the user through the session list and the history sync, each once and in order, even
// when the service is killed in the middle of the sync and started again.
#include <fstream>
#include <gtest/gtest.h>
#include <proto/GetSyncMsgRequest.pb.h>
#include <proto/GetSyncMsgResponse.pb.h>
#include <proto/SendMsgRequest.pb.h>
#include <proto/SendMsgResponse.pb.h>
#include <proto/SessionListRequest.pb.h>
#include <proto/SessionListResponse.pb.h>
#include <proto/parse.h>

#include "keys_fixture.h"
#include "lc_test_client.h"
#include "peers/loopback/chat_pushes.h"
#include "service_process.h"

namespace loopback_test {
namespace {

constexpr std::uint16_t kSessionList = 20;
constexpr std::uint16_t kSyncMessages = 38;
constexpr std::uint32_t kReceiver = 10002;
const std::string kReceiverToken = "token-of-10002-abcdefgh";
constexpr int kMessages = 2000;
constexpr std::uint32_t kPage = 100;

// A signed-in raw client of the program.
struct SyncClient {
    SyncClient(std::uint16_t port, std::uint32_t user, const std::string& token) : link(port, kLoginKey) {
        std::uint32_t code = 0;
        key = link.login(user, token, 1, code);
    }

    // The reply to `message` under `command`; pushes on the way are passed over.
    std::string ask(std::uint16_t command, const google::protobuf::MessageLite& message) {
        EXPECT_TRUE(link.send(command, false, ++seq_no, message.SerializeAsString(), key));
        for (auto packet = link.read(key); packet; packet = link.read(key))
            if (packet->response && packet->command == command && packet->ext.seq_no() == seq_no)
                return packet->message;
        ADD_FAILURE() << "no reply to " << command;
        return {};
    }

    LcTestClient link;
    std::string key;
    std::uint32_t seq_no = 1;
};

class OfflineSyncTest : public KeysFixture {
protected:
    ServiceProcess::Options run() const {
        std::ofstream(folder_ / "accounts.txt")
            << kUserId << " " << kToken << " " << kPrivateKey << "\n"
            << kReceiver << " " << kReceiverToken << " privatekey-10002\n";
        return {{"--data", folder_ / "data", "--keys", folder_ / "service_keys.ini", "--accounts",
                 folder_ / "accounts.txt"},
                folder_ / "log.txt"};
    }

    // The receiver's sync after `after`: the ids of one page and whether more wait.
    static std::vector<std::pair<std::string, std::uint64_t>> sync_page(SyncClient& receiver,
                                                                        std::uint64_t after, bool& more) {
        proto::GetSyncMsgRequest asked;
        asked.set_session_id(kUserId);
        asked.set_session_type(loopback::kUserSession);
        asked.set_begin_time(after);
        asked.set_end_time(UINT64_MAX);
        asked.set_max_count(kPage);
        proto::GetSyncMsgResponse page;
        EXPECT_TRUE(proto::ParseMessage(receiver.ask(kSyncMessages, asked), page));
        more = page.has_more();
        std::vector<std::pair<std::string, std::uint64_t>> found;
        for (const auto& item : page.msgs()) {
            proto::SendMsgRequest message;
            EXPECT_TRUE(proto::ParseMessage(item.msg_data(), message));
            found.emplace_back(message.payload().msg_id(), item.msg_time());
        }
        return found;
    }
};

TEST_F(OfflineSyncTest, TwoThousandMessagesReachTheReceiverOnceAndInOrderAcrossAKilledService) {
    auto service = std::make_unique<ServiceProcess>(run());
    ASSERT_TRUE(service->ready()) << service->output() << service->log();
    {
        SyncClient sender(service->port("lc-port"), kUserId, kToken);
        ASSERT_EQ(sender.key.size(), 16u);
        for (int i = 0; i < kMessages; ++i) {
            proto::SendMsgResponse reply;
            ASSERT_TRUE(proto::ParseMessage(
                sender.ask(kSendMsg, loopback::rich_text_push("m" + std::to_string(i), kUserId, kReceiver,
                                                              loopback::kUserSession,
                                                              {loopback::rich_text_piece("你好，世界")})),
                reply));
            ASSERT_EQ(reply.base_response().code(), 200u) << i;
        }
    }

    std::vector<std::pair<std::string, std::uint64_t>> synced;
    bool more = true;
    {
        SyncClient receiver(service->port("lc-port"), kReceiver, kReceiverToken);
        proto::SessionListResponse sessions;
        ASSERT_TRUE(proto::ParseMessage(receiver.ask(kSessionList, proto::SessionListRequest()), sessions));
        ASSERT_EQ(sessions.sessions_size(), 1);
        EXPECT_EQ(sessions.sessions(0).session_id(), kUserId);
        EXPECT_EQ(sessions.sessions(0).unread_count(), static_cast<std::uint32_t>(kMessages));
        while (more && synced.size() < kMessages / 2) {
            const auto page = sync_page(receiver, synced.empty() ? 0 : synced.back().second, more);
            synced.insert(synced.end(), page.begin(), page.end());
        }
    }
    service->kill_now();
    service = std::make_unique<ServiceProcess>(run());
    ASSERT_TRUE(service->ready()) << service->output() << service->log();
    SyncClient receiver(service->port("lc-port"), kReceiver, kReceiverToken);
    while (more) {
        const auto page = sync_page(receiver, synced.back().second, more);
        ASSERT_FALSE(page.empty());
        synced.insert(synced.end(), page.begin(), page.end());
    }

    ASSERT_EQ(synced.size(), static_cast<std::size_t>(kMessages));
    for (int i = 0; i < kMessages; ++i) {
        EXPECT_EQ(synced[i].first, "m" + std::to_string(i));
        if (i > 0) {
            EXPECT_LT(synced[i - 1].second, synced[i].second) << i;
        }
    }
}

}  // namespace
}  // namespace loopback_test
