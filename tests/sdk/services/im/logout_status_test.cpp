// Logout, the own status and the device status.

#include <parlo/service/result/account_results.h>
#include <proto/BaseDefine.pb.h>
#include <proto/ChangeStatusRequest.pb.h>
#include <proto/GetStatusResponse.pb.h>

#include "im_services_fixture.h"
#include "parlo_base/account_mgr.h"
#include "parlo_net/net_handler.h"
#include "parlo_services/im/status_services.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_tables/db_message.h"
#include "parlo_tables/db_user.h"

namespace im_test {
namespace {

using parlo::manager::accountMgr;
using parlo::manager::serviceCenterMgr;
using parlo::types::IMStatus;

using LogoutTest = ImServicesTest;
using StatusTest = ImServicesTest;

// True while either store is open, so a false result means that both the message and the user
// database are closed, while a true one only says that at least one is open.
bool databasesOpen() {
    return parlo::database::message::DBMessage::getInstance()->isDbOpen() ||
           parlo::database::user::DBUser::getInstance()->isDbOpen();
}

TEST_F(LogoutTest, EndsTheSessionLocallyBeforeTheCallerHearsOfIt) {
    login();
    ASSERT_TRUE(databasesOpen());
    accountMgr.setStatus(0);  // offline: the send check refuses the logout

    // The starting values are the reverse of what the test expects, so a hook that never ran fails
    // the checks below instead of passing them.
    struct Seen {
        bool databasesOpen = true;
        std::int32_t lastLogin = -1;
        bool authenticated = true;
    };
    // Shared ownership keeps the object valid for the hook even if it runs after the test body has
    // returned.
    auto seen = std::make_shared<Seen>();
    // The state is sampled inside the hook, not after waitFor returns: a teardown that finished
    // only after the caller was told could look the same from the test thread.
    deliveries_.onDelivery([seen](const Delivery&) {
        seen->databasesOpen = databasesOpen();
        seen->lastLogin = accountMgr.readLastLoginUid();
        seen->authenticated = accountMgr.isAuthenticated();
    });
    const auto delivery = deliveries_.waitFor(startLogout());
    ASSERT_TRUE(delivery);
    // The caller still gets the refusal's code, although the local session has ended and no logout
    // packet reached the service.
    EXPECT_EQ(delivery->result->resultcode, 60010);
    EXPECT_FALSE(seen->databasesOpen);
    EXPECT_EQ(seen->lastLogin, 0);
    EXPECT_FALSE(seen->authenticated);
    EXPECT_TRUE(received(proto::CID_Logout).empty());
}

TEST_F(LogoutTest, ALoginStartedFromTheCallbackStays) {
    login();
    auto relogin = std::make_shared<std::atomic<std::uint32_t>>(0);
    deliveries_.onDelivery([this, relogin](const Delivery& delivery) {
        // The hook also runs for the delivery of the login it starts, which carries 200 as well.
        // The check on relogin keeps that delivery from starting yet another login.
        if (relogin->load() != 0 || delivery.result->resultcode != 200) return;
        accountMgr.setAuthenticated(true);  // as the RPC stage of the next login does
        relogin->store(startLogin().callerId);
    });
    ASSERT_TRUE(deliveries_.waitFor(startLogout()));
    // Zero would mean that the hook started no login. Reading the value here relies on the hook
    // having finished by the time waitFor returns.
    ASSERT_NE(relogin->load(), 0u);
    const auto again = deliveries_.waitFor(relogin->load());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->result->resultcode, 200);
    // A part of the logout's teardown that ran after the callback would undo the new login, for
    // instance by closing the databases or by setting the last login uid back to 0.
    EXPECT_TRUE(accountMgr.isOnline());
    EXPECT_TRUE(databasesOpen());
    EXPECT_EQ(accountMgr.readLastLoginUid(), static_cast<std::int32_t>(kUser));
}

// The session is over before the caller hears of it, so a sign-in started on the answer is not
// taken for a duplicate of the ending one.
TEST_F(StatusTest, GoingOfflineEndsTheSessionWhateverTheReplyBeforeTheCallerHearsOfIt) {
    // With 500 the service refuses the change, yet the session has to end just as with 200; only
    // the delivered result code differs.
    for (const std::uint32_t code : {200u, 500u}) {
        SCOPED_TRACE(code);
        login();
        replyWith(proto::CID_ChangeStatus, loopback::base_response_message(code));
        struct Seen {
            bool authenticated = true;
            bool online = true;
            bool sessionKeyEmpty = false;
        };
        auto seen = std::make_shared<Seen>();
        deliveries_.onDelivery([seen](const Delivery&) {
            seen->authenticated = accountMgr.isAuthenticated();
            seen->online = accountMgr.isOnline();
            seen->sessionKeyEmpty = accountMgr.getSessionKey().empty();
        });
        const auto delivery =
            deliveries_.waitFor(serviceCenterMgr.doService<parlo::service::im::ChangeStatusService>(
                deliveries_.callback(), IMStatus::Offline));
        ASSERT_TRUE(delivery);
        EXPECT_EQ(delivery->result->resultcode, static_cast<int>(code));
        EXPECT_FALSE(seen->authenticated);
        EXPECT_FALSE(seen->online);
        EXPECT_TRUE(seen->sessionKeyEmpty);
        // The network handler may stop after the caller has been told, so this is polled, unlike
        // the three values above, which must already hold inside the callback.
        EXPECT_TRUE(eventually([] { return !parlo::network::netHandler.isRunning(); }));
        // Dropping the hook keeps the next round's deliveries from writing to this round's object.
        // The authenticated flag, cleared by going offline, is set again for the login() that
        // follows.
        deliveries_.onDelivery({});
        accountMgr.setAuthenticated(true);
    }
}

TEST_F(StatusTest, AnAcceptedChangeBecomesTheOwnStatus) {
    login();
    // The refused case comes first, so its expected 1 is the status that login() left behind and
    // not the result of an earlier change. The accepted case then moves it to 3.
    const struct {
        std::uint32_t code;
        IMStatus wanted;
        int status;
    } cases[] = {{500, IMStatus::Busy, 1}, {200, IMStatus::Away, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        replyWith(proto::CID_ChangeStatus, loopback::base_response_message(c.code));
        const auto delivery =
            deliveries_.waitFor(serviceCenterMgr.doService<parlo::service::im::ChangeStatusService>(
                deliveries_.callback(), c.wanted));
        ASSERT_TRUE(delivery);
        EXPECT_EQ(delivery->result->resultcode, static_cast<int>(c.code));
        EXPECT_EQ(accountMgr.getStatus(), c.status);
    }
    proto::ChangeStatusRequest sent;
    // The refused request reached the service too, so back() is needed to pick the one for Away,
    // whose wire value equals the own status stored above.
    ASSERT_TRUE(received(proto::CID_ChangeStatus).back().read(sent));
    EXPECT_EQ(static_cast<int>(sent.status()), 3);
}

TEST_F(StatusTest, AnUnknownStatusIsRefusedBeforeAnythingIsSentOrStored) {
    login();
    const int before = accountMgr.getStatus();
    // One value lies above the known statuses and one below zero, so a check of a single bound
    // would not be enough.
    for (const int wanted : {7, -1}) {
        SCOPED_TRACE(wanted);
        const auto delivery =
            deliveries_.waitFor(serviceCenterMgr.doService<parlo::service::im::ChangeStatusService>(
                deliveries_.callback(), static_cast<IMStatus>(wanted)));
        ASSERT_TRUE(delivery);
        EXPECT_EQ(delivery->result->resultcode, 60101);
        EXPECT_EQ(delivery->result->resultmsg, L"unknown status.");
        EXPECT_EQ(accountMgr.getStatus(), before);
    }
    EXPECT_TRUE(received(proto::CID_ChangeStatus).empty());
    // The refusal must not take the path of going offline, which stops the network handler.
    EXPECT_TRUE(parlo::network::netHandler.isRunning());
}

TEST_F(StatusTest, DeviceStatusReadsTheWirePresence) {
    login();
    proto::GetDevStatusResponse reply;
    reply.mutable_base_response()->set_code(200);
    // Pairs each wire presence with the status the caller must see, for example 5 with Online and
    // 6 with Offline.
    const struct {
        int wire;
        IMStatus read;
    } devices[] = {{2, IMStatus::Busy}, {5, IMStatus::Online}, {6, IMStatus::Offline}};
    for (const auto& device : devices) {
        auto* entry = reply.add_devices();
        entry->set_dev_type(static_cast<proto::DeviceType>(1));
        entry->set_dev_status(static_cast<proto::DeviceStatus>(device.wire));
        entry->set_dev_id("device-" + std::to_string(device.wire));
        entry->set_dev_model("model");
        entry->set_ipaddr("10.0.0.1");
        entry->set_opaque_6(77);
    }
    replyWith(proto::CID_GetDevStatus, reply.SerializeAsString());
    const auto delivery = deliveries_.waitFor(
        serviceCenterMgr.doService<parlo::service::im::GetDeviceStatus>(deliveries_.callback()));
    ASSERT_TRUE(delivery);
    // The cast is unchecked, so the type named here has to be the one that GetDeviceStatus
    // delivers.
    const auto result =
        std::static_pointer_cast<parlo::service::result::DeviceStatusResult>(delivery->result);
    // The loop below advances read in step with the table, so a shorter list must end the test
    // here or the iterator would run past its end. The devices must also keep the order of the
    // reply.
    ASSERT_EQ(result->devices.size(), std::size(devices));
    auto read = result->devices.begin();
    for (const auto& device : devices) {
        SCOPED_TRACE(device.wire);
        EXPECT_EQ(read->status, device.read);
        EXPECT_EQ(read->devId, L"device-" + std::to_wstring(device.wire));
        EXPECT_EQ(read->ipaddr, L"10.0.0.1");
        EXPECT_EQ(read->devModel, L"model");
        EXPECT_EQ(read->extraValue, 77u);
        ++read;
    }
}

}  // namespace
}  // namespace im_test
