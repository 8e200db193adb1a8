// The push-subscription facade against the loopback service: the cancellation sends one command
// holding only its flag, joins an equal running one, and goes also without a callback; the
// subscribe forms do nothing at all.

#include <gtest/gtest.h>
#include <parlo/service/push_notification.h>
#include <proto/BaseDefine.pb.h>
#include <proto/SubPushRequest.pb.h>

#include "facade_test_support.h"
#include "parlo_services/service_center_mgr.h"
#include "peers/loopback/im_replies.h"

namespace facade_test {
namespace {

using parlo::service::PushNotification;
namespace result = parlo::service::result;

class PushNotificationTest : public SignedInTest {
protected:
    void SetUp() override {
        SignedInTest::SetUp();
        replyWith(proto::CID_SubscribePush, loopback::base_response_message(200, "fine"));
    }
};

TEST_F(PushNotificationTest, ACancellationSendsOnlyItsFlagAndAnEqualOneJoinsIt) {
    const auto callback = &record<result::BaseResult>;
    ReplyHold hold(*service_);
    hold.answer(proto::CID_SubscribePush, loopback::base_response_message(200, "fine"));
    const std::uint32_t first = PushNotification::UnSubscribePush(callback);
    const std::uint32_t second = PushNotification::UnSubscribePush(callback);
    hold.release();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(second, first);
    const auto answered = Inbox::instance().waitFor(first);
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->result->resultcode, 200);
    EXPECT_EQ(answered->result->resultmsg, L"fine");
    EXPECT_TRUE(im_test::eventually([first] { return !parlo::manager::serviceCenterMgr.exists(first); }));
    EXPECT_EQ(Inbox::instance().count(first), 1u);

    const auto sent = received(proto::CID_SubscribePush);
    ASSERT_EQ(sent.size(), 1u);
    proto::SubPushRequest request;
    ASSERT_TRUE(sent.front().read(request));
    EXPECT_FALSE(request.subscribe());
    // Only the flag is written, and false is its default: the body holds nothing else.
    proto::SubPushRequest onlyTheFlag;
    onlyTheFlag.set_subscribe(false);
    EXPECT_EQ(sent.front().message, onlyTheFlag.SerializeAsString());
}

TEST_F(PushNotificationTest, ACancellationWithoutCallbackIsStillSent) {
    const std::uint32_t reqid = PushNotification::UnSubscribePush(nullptr);
    ASSERT_NE(reqid, 0u);
    ASSERT_TRUE(waitReceived(proto::CID_SubscribePush, 1));
    EXPECT_TRUE(im_test::eventually([reqid] { return !parlo::manager::serviceCenterMgr.exists(reqid); }));
    EXPECT_EQ(Inbox::instance().count(reqid), 0u);
}

TEST_F(PushNotificationTest, TheSubscribeFormsAnswerZeroSendNothingAndCallNothing) {
    const auto callback = &record<result::BaseResult>;
    EXPECT_EQ(PushNotification::SubscribePushByHuaWei("tok", "pkg", true, 1, 2, true, true, callback), 0u);
    EXPECT_EQ(PushNotification::SubscribePushByIOS("tok", "voip", "pkg", true, 1, 2, true, true, callback),
              0u);
    EXPECT_EQ(PushNotification::SubscribePushByXiaoMi("tok", "pkg", false, 0, 0, false, false, callback), 0u);
    EXPECT_EQ(PushNotification::SubscribePushOther("", "", false, 0, 0, false, false, nullptr), 0u);
    // A cancellation afterwards is the first packet of the kind.
    const std::uint32_t cancel = PushNotification::UnSubscribePush(callback);
    ASSERT_TRUE(Inbox::instance().waitFor(cancel));
    EXPECT_EQ(received(proto::CID_SubscribePush).size(), 1u);
}

}  // namespace
}  // namespace facade_test
