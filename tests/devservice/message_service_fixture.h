#pragma once

// The program's chat service on a store in memory, its clock in the test's hands, with a group
// of users 10001 and 10003, and raw clients signed in over the long connection.
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <proto/SendMsgRequest.pb.h>
#include <proto/SendMsgResponse.pb.h>
#include <proto/parse.h>

#include "keys_fixture.h"
#include "lc_test_client.h"
#include "peers/loopback/message_service.h"

namespace loopback_test {

constexpr std::uint16_t kSessionList = 20;
constexpr std::uint16_t kSyncMessages = 38;
constexpr std::uint32_t kOther = 10002, kThird = 10003;
constexpr std::int32_t kGroup = 80001;
inline const std::string kOtherToken = "token-of-10002-abcdefgh";
inline const std::string kThirdToken = "token-of-10003-abcdefgh";

struct Signed {
    std::unique_ptr<LcTestClient> client;
    std::string key;
};

class MessageServiceTest : public KeysFixture {
protected:
    void SetUp() override {
        KeysFixture::SetUp();
        accounts_->add({kOther, kOtherToken, "privatekey-10002"});
        accounts_->add({kThird, kThirdToken, "privatekey-10003"});
        loopback::group_rpc::GroupInfo card;
        card.groupNumber = kGroup;
        loopback::group_rpc::GroupMember first, third;
        first.userMember = static_cast<std::int32_t>(kUserId);
        third.userMember = static_cast<std::int32_t>(kThird);
        groups_->put_group(card, {first, third}, 1);
        loopback::MessageServiceOptions options;
        options.clock = [this] { return now_.load(); };
        options.recall_limit = kRecallLimit;
        acks_ = loopback::install_message_service(service_, store_, groups_, options);
        ASSERT_TRUE(service_.start()) << service_.last_error();
    }

    // On the fixture's service, or on the one listening on `port`.
    Signed sign_in(std::uint32_t user, const std::string& token,
                   proto::DeviceType device = proto::DeviceType_1, std::uint16_t port = 0) {
        Signed signed_in{std::make_unique<LcTestClient>(port != 0 ? port : service_.port(), kLoginKey), {}};
        std::uint32_t code = 0;
        signed_in.key = signed_in.client->login(user, token, 1, code, device);
        EXPECT_EQ(signed_in.key.size(), 16u);
        return signed_in;
    }

    // Sends `message` under `command` and returns the reply's body.
    static std::string ask(Signed& who, std::uint16_t command, const google::protobuf::MessageLite& message,
                           std::uint32_t seq_no) {
        EXPECT_TRUE(who.client->send(command, false, seq_no, message.SerializeAsString(), who.key));
        for (auto packet = who.client->read(who.key); packet; packet = who.client->read(who.key))
            if (packet->response && packet->command == command) return packet->message;
        ADD_FAILURE() << "no reply to " << command;
        return {};
    }

    static std::uint32_t send_code(Signed& who, const proto::SendMsgRequest& message, std::uint32_t seq_no) {
        proto::SendMsgResponse reply;
        EXPECT_TRUE(proto::ParseMessage(ask(who, kSendMsg, message, seq_no), reply));
        return reply.base_response().code();
    }

    static constexpr std::chrono::microseconds kRecallLimit{600'000'000};
    std::atomic<std::uint64_t> now_{1'700'000'000'000'000};
    std::shared_ptr<const loopback::PushAcks> acks_;
    std::shared_ptr<loopback::ServiceStore> store_ = std::make_shared<loopback::ServiceStore>();
    std::shared_ptr<loopback::GroupStore> groups_ = std::make_shared<loopback::GroupStore>();
    loopback::LongConnectionService service_{accounts_};
};

}  // namespace loopback_test
