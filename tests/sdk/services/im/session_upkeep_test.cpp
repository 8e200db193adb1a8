// Recent-session upkeep, push subscription, business sends, presence queries and kick-outs.

#include <parlo/service/result/account_results.h>
#include <proto/BaseDefine.pb.h>
#include <proto/ContactMaintain.pb.h>
#include <proto/GetStatusRequest.pb.h>
#include <proto/GetStatusResponse.pb.h>
#include <proto/KickoutNotify.pb.h>
#include <proto/SubPushRequest.pb.h>

#include "hang_guard.h"
#include "im_services_fixture.h"
#include "parlo_managers/session_update_mgr.h"
#include "parlo_net/session_pack_mgr.h"
#include "parlo_services/im/presence_services.h"
#include "parlo_services/im/session_upkeep_services.h"
#include "parlo_services/service_center_mgr.h"
#include "send_recorder.h"

namespace im_test {
namespace {

using parlo::manager::serviceCenterMgr;
using parlo::types::RecentSessionOption;

constexpr std::uint64_t kServerTime = 1'700'000'000'000'000;

class SessionUpkeepTest : public ImServicesTest {
protected:
    void SetUp() override {
        ImServicesTest::SetUp();
        service_->set_server_clock([this] { return serverTime_.load(); });
    }

    std::shared_ptr<parlo::service::result::BaseResult> maintain(std::uint32_t sessionId,
                                                                 std::uint32_t sessionType,
                                                                 RecentSessionOption option) {
        const auto delivery =
            deliveries_.waitFor(serviceCenterMgr.doService<parlo::service::im::RecentSessionMaintainService>(
                deliveries_.callback(), sessionId, sessionType, option));
        if (delivery) leftTheCentre(delivery->reqid);
        return delivery ? delivery->result : nullptr;
    }

    // An identical call made before the answered request has left the centre would join it.
    static void leftTheCentre(std::uint32_t reqid) {
        EXPECT_TRUE(eventually([reqid] { return !serviceCenterMgr.exists(reqid); }));
    }

    std::atomic<std::uint64_t> serverTime_{kServerTime};
};

TEST_F(SessionUpkeepTest, ClearingAllBadgesAdvancesTheUpdateTimeOnlyForward) {
    login();
    const struct {
        const char* name;
        std::uint32_t code;
        std::uint64_t serverTime;
        std::uint64_t updateTime;
    } cases[] = {
        {"accepted", 200, kServerTime, kServerTime},
        {"accepted, older", 200, kServerTime - 10, kServerTime},
        {"refused, newer", 500, kServerTime + 10, kServerTime},
        {"accepted, newer", 200, kServerTime + 20, kServerTime + 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        serverTime_ = c.serverTime;
        replyWith(proto::CID_ContactMaintain, loopback::base_response_message(c.code, "said"));
        const auto result = maintain(0, 0, RecentSessionOption::ClearBadge);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->resultcode, static_cast<int>(c.code));
        EXPECT_EQ(result->resultmsg, L"said");
        EXPECT_EQ(parlo::manager::sessionUpdateMgr.getMaxUpdateTime(), c.updateTime);
    }
    // Option 3 and the constant 1; the zero session id and type are not written.
    EXPECT_EQ(received(proto::CID_ContactMaintain).front().message, std::string("\x08\x03\x20\x01", 4));
}

TEST_F(SessionUpkeepTest, TheOptionAndSessionGoOnTheWire) {
    login();
    const struct {
        RecentSessionOption option;
        int sent;
    } cases[] = {{RecentSessionOption::FixStick, 1},
                 {RecentSessionOption::RemoveContact, 4},
                 {static_cast<RecentSessionOption>(9), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        ASSERT_TRUE(maintain(kPeer, 1, c.option));
        proto::ContactMaintain sent;
        ASSERT_TRUE(received(proto::CID_ContactMaintain).back().read(sent));
        EXPECT_EQ(static_cast<int>(sent.option()), c.sent);
        EXPECT_EQ(sent.session_id(), kPeer);
        EXPECT_EQ(sent.session_type(), 1u);
        EXPECT_EQ(static_cast<int>(sent.kind()), 1);
    }
}

TEST_F(SessionUpkeepTest, PushSubscriptionsSendTheFieldsOfTheirType) {
    login();
    replyWith(proto::CID_SubscribePush, loopback::base_response_message(200, "fine"));
    const struct {
        bool subscribe;
        std::uint32_t type;
        std::string expected;  // token|certificate|pushkit|package|type
    } cases[] = {
        {false, 3, "||||0"},      {true, 0, "tok|group|voip||0"},
        {true, 1, "tok|||pkg|1"}, {true, 2, "alias|||pkg|2"},
        {true, 9, "||||9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        const auto delivery =
            deliveries_.waitFor(serviceCenterMgr.doService<parlo::service::im::SubscriberPushService>(
                deliveries_.callback(), c.subscribe, c.type, std::string("tok"), std::string("alias"),
                std::string("group"), std::string("voip"), std::string("pkg"), c.subscribe, 3u, 4u, false,
                c.subscribe));
        ASSERT_TRUE(delivery);
        EXPECT_EQ(delivery->result->resultcode, 200);
        EXPECT_EQ(delivery->result->resultmsg, L"fine");
        const auto record = received(proto::CID_SubscribePush).back();
        proto::SubPushRequest sent;
        ASSERT_TRUE(record.read(sent));
        EXPECT_EQ(sent.token() + "|" + sent.certificate_name() + "|" + sent.pushkit_token() + "|" +
                      sent.package_name() + "|" + std::to_string(static_cast<int>(sent.type())),
                  c.expected);
        if (!c.subscribe) {
            EXPECT_TRUE(record.message.empty());
        } else {
            EXPECT_TRUE(sent.push_detail() && sent.repeat_notify());
            EXPECT_EQ(sent.mute_begin(), 3u);
            EXPECT_EQ(sent.mute_end(), 4u);
        }
    }
}

TEST_F(SessionUpkeepTest, ABusinessSendCarriesTheCallersBytesAndStoresNothing) {
    login();
    const std::string body("{\"k\":\0\x01}", 9);
    for (const std::uint32_t code : {200u, 500u}) {
        SCOPED_TRACE(code);
        replyWith(proto::CID_SendMsg, loopback::base_response_message(code));
        const std::string id = "biz-" + std::to_string(code);
        ASSERT_NE(serviceCenterMgr.doServiceNoCB<parlo::service::im::SendBizMsgService>(id, 77u, 3u, body),
                  0u);
        ASSERT_TRUE(service_->wait_for(
            [](const loopback::LcRecord& record) {
                return record.direction == loopback::LcRecord::Direction::sent && record.response &&
                       record.command == proto::CID_SendMsg;
            },
            hang_guard::limit(10s)));
        EXPECT_TRUE(eventually([] { return parlo::manager::sessionPackMgr.isEmpty(); }));
        const auto sent = sentMessages(received(proto::CID_SendMsg));
        const auto& payload = sent.back().payload();
        EXPECT_EQ(payload.msg_id(), id);
        EXPECT_EQ(static_cast<int>(payload.msg_type()), 2001);
        EXPECT_EQ(payload.content(), body);
        EXPECT_FALSE(payload.has_from());
        ASSERT_EQ(payload.to_size(), 1);
        EXPECT_EQ(payload.to(0).id(), 77u);
        EXPECT_EQ(payload.to(0).session_type(), 3u);
        EXPECT_EQ(payload.flags(), 0u);
        EXPECT_TRUE(storedRow(id).empty());
    }
}

TEST_F(SessionUpkeepTest, PresenceComesInPairs) {
    login();
    using parlo::service::result::UserStatusResult;
    const struct {
        const char* name;
        std::vector<std::uint32_t> list;
        int code;
        std::wstring text;
        std::vector<std::string> statuses;  // "user:device:status"
    } cases[] = {
        {"odd", {kPeer, 0x4, 42}, 60000, L"static list size 3 %2 != 0", {}},
        {"pairs", {kPeer, 0x4, kUser, 0x4}, 200, L"", {"9:1:0", "42:1:4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        proto::GetStatusResponse reply;
        reply.mutable_base_response()->set_code(200);
        for (const auto value : c.list) reply.add_status_list(value);
        replyWith(proto::CID_GetUserStatus, reply.SerializeAsString());
        const auto delivery =
            deliveries_.waitFor(serviceCenterMgr.doService<parlo::service::im::GetUserStatusService>(
                deliveries_.callback(), std::list<std::uint32_t>{kPeer, kUser, kPeer}));
        ASSERT_TRUE(delivery);
        leftTheCentre(delivery->reqid);
        const auto result = std::static_pointer_cast<UserStatusResult>(delivery->result);
        EXPECT_EQ(result->resultcode, c.code);
        EXPECT_EQ(result->resultmsg, c.text);
        std::vector<std::string> statuses;
        for (const auto& status : result->result)
            statuses.push_back(std::to_string(status.userId) + ":" +
                               std::to_string(static_cast<int>(status.deviceType)) + ":" +
                               std::to_string(static_cast<int>(status.status)));
        EXPECT_EQ(statuses, c.statuses);
    }
    proto::GetStatusRequest asked;
    ASSERT_TRUE(received(proto::CID_GetUserStatus).front().read(asked));
    EXPECT_EQ(std::vector<std::uint32_t>(asked.user_ids().begin(), asked.user_ids().end()),
              (std::vector<std::uint32_t>{kPeer, kUser, kPeer}));
}

TEST_F(SessionUpkeepTest, AKickOutNamesTheOwnUserAndTheDevice) {
    login();
    replyWith(proto::CID_KickoutNotify, loopback::base_response_message(200, "gone"));
    const auto delivery =
        deliveries_.waitFor(serviceCenterMgr.doService<parlo::service::im::KickoutDeviceService>(
            deliveries_.callback(), parlo::types::DeviceType::Android));
    ASSERT_TRUE(delivery);
    EXPECT_EQ(delivery->result->resultcode, 200);
    EXPECT_EQ(delivery->result->resultmsg, L"gone");
    proto::KickoutNotify sent;
    ASSERT_TRUE(received(proto::CID_KickoutNotify).front().read(sent));
    EXPECT_EQ(sent.code(), 3u);
    EXPECT_EQ(sent.user_id(), kUser);
    EXPECT_EQ(sent.device_type(), 4u);
    EXPECT_TRUE(sent.msg_id().empty() && sent.desc().empty() && sent.time() == 0 && !sent.has_user());
}

}  // namespace
}  // namespace im_test
