// NotifyHandler's presence, device, connection and kick-out operations over the real global
// data: the presence table, the held messages, the presence kept for the reconnection, the
// offline time read back from the user database and the saved login row.
#include <chrono>
#include <cstring>
#include <ctime>
#include <gtest/gtest.h>
#include <list>
#include <memory>
#include <parlo/types/message.h>
#include <string>
#include <thread>
#include <vector>

#include "hang_guard.h"
#include "in_process_global_data.h"
#include "interface/container_impl.h"
#include "interface/data_interface.h"
#include "interface/pub/chat_message.h"
#include "parlo/utils.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/im_msg_cache.h"
#include "svcbridge/notify_handler.h"
#include "svcbridge/sync_msg_handler.h"
#include "winport/clock.h"

namespace {

using parlo::types::DeviceType;
using parlo::types::IMStatus;
using parlo::types::NetworkStatus;

// The downcast is unchecked, so pass only an object that is an ivec_uint32, such as obj1 of event
// 24237. The walk uses the list's own cursor; move_first puts it back at the start, so a list can
// be read again.
std::vector<uint32_t> idsOf(qel::kx::interface_base* object) {
    std::vector<uint32_t> ids;
    auto* list = static_cast<qel::kx::ivec_uint32*>(object);
    for (list->move_first(); !list->is_end(); list->move_next()) ids.push_back(list->get());
    return ids;
}

// Waits (bounded) for a queued write of the record store to show.
template <class Condition>
bool eventually(Condition condition) {
    return hang_guard::poll_until(condition, std::chrono::seconds(3), std::chrono::milliseconds(1));
}

class NotifyConnection : public svcbridge_test::InProcessGlobalDataTest {
protected:
    // An ASSERT failing in the base SetUp returns from that function only. The HasFatalFailure
    // check stops here as well, before users->user is dereferenced in a fixture that was not fully
    // built.
    void SetUp() override {
        InProcessGlobalDataTest::SetUp();
        if (HasFatalFailure()) return;
        users->user->user_id = kUser;
    }

    void receive(const std::wstring& id) {
        handler.OnReceivedMessages({parlo::types::MessageItem(
            id, 5, parlo::types::SessionType(1), 5, 1, parlo::types::MessageType::MSG_TYPE_RICH_TEXT)});
    }
    int32_t toRestore() { return presences->presence_to_restore; }
    std::string storedOfflineTime() {
        const std::string rows = user_rows("select value from config where key = 'last_offline_time'");
        return rows.empty() ? "<none>" : rows.substr(0, rows.size() - 1);
    }
    bool savedLogin(const wchar_t* userId = L"1001") {
        qel::data::ilogin_info_op* logins = nullptr;
        if (!pemo.create_login_info_op(&logins) || !logins) return false;
        qel::kx::iface_holder<qel::data::ilogin_info_op> held(logins);
        qel::data::ilogin_info* found = nullptr;
        const bool saved = logins->get_by_user_id_user_def_order_last_login_time(userId, &found) && found;
        if (found) found->release();
        return saved;
    }
    // Returns only once the row can be read back, since save merely queues the write. Without that
    // wait, a later check that a kick-out removed the row could pass because the row had not
    // arrived yet. The ASSERT macros need the void return type.
    void saveLogin(const wchar_t* userId = L"1001", const wchar_t* account = L"u") {
        qel::data::ilogin_info_op* logins = nullptr;
        qel::data::ilogin_info* record = nullptr;
        ASSERT_TRUE(pemo.create_login_info_op(&logins) && pemo.create_login_info(&record));
        record->user_id->assign(userId);
        record->user_def->assign(account);
        ASSERT_TRUE(logins->save(record));
        record->release();
        logins->release();
        ASSERT_TRUE(eventually([this, userId] { return savedLogin(userId); }));
    }

    qel::pub::NotifyHandler handler{{}, qel::pub::syncMsgHandler()};
};

TEST_F(NotifyConnection, PushedPresencesAreStoredAndReportedTogether) {
    struct Case {
        uint32_t user;
        DeviceType device;
        int32_t status;
        int32_t stored;
        int32_t storedDevice;
    };
    // Each row gives the pushed status and device, then the values expected in the table. Statuses
    // 1 to 4 are stored one lower and 5 as 0; 0 and the unknown 9 become 4, offline. Devices
    // Windows, IOS and Android are stored as 1, 2 and 4, the other values as 1. User 13 thus goes
    // in as Android with 3 and is read back as 2 on device 4.
    const Case cases[] = {
        {11, DeviceType::Windows, 1, 0, 1}, {12, DeviceType::IOS, 2, 1, 2},
        {13, DeviceType::Android, 3, 2, 4}, {14, DeviceType::Unknown, 4, 3, 1},
        {15, DeviceType::Windows, 5, 0, 1}, {16, DeviceType::Windows, 0, 4, 1},
        {17, DeviceType(3), 9, 4, 1},       {0, DeviceType::Windows, 1, 4, 1},
    };
    std::list<parlo::types::UserStatus> pushed;
    for (const Case& c : cases) pushed.push_back({c.user, c.device, IMStatus(c.status)});
    handler.OnUserStatusUpdate(pushed);
    for (const Case& c : cases) {
        if (c.user == 0) continue;
        EXPECT_EQ(presences->get_status(c.user), c.stored) << c.user;
        EXPECT_EQ(presences->get_status_device(c.user), c.storedDevice) << c.user;
    }
    const auto posted = recorded->events();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, 24237);
    EXPECT_EQ(posted[0].wparam, reinterpret_cast<intptr_t>(posted[0].obj1));
    // A record that could not be stored is still reported.
    EXPECT_EQ(idsOf(posted[0].obj1), (std::vector<uint32_t>{11, 12, 13, 14, 15, 16, 17, 0}));
    EXPECT_EQ(log().count(L"OnUserStatusUpdate it->status is unknown. id=17, value=9"), 1);
    EXPECT_EQ(log().count(L"OnUserStatusUpdate it->uid == 0"), 1);
    EXPECT_EQ(log().count(L"OnUserStatusUpdate set_status_info failed. sUserId=0"), 1);

    handler.OnDeviceStatusUpdate(DeviceType::IOS, IMStatus::Busy);
    EXPECT_EQ(recorded->events().size(), 1u);
    EXPECT_EQ(log().count(L"OnDeviceStatusUpdate deviceType=2, status=2"), 1);
}

TEST_F(NotifyConnection, ADisconnectionHoldsMessagesTakesEveryoneOfflineAndKeepsThePresenceToRestore) {
    // Time stands still here, so the microsecond value the handler saves can be compared for
    // equality with one read afterwards. The clock is declared before its ScopedClock and so
    // outlives the installation.
    winport::ManualClock clock;
    winport::ScopedClock installed(clock);
    qel::pub::imMsgCache()->FlushCache();
    // The two users start with different values so that the checks can tell them apart: both must
    // end at 4, while only the signed-in user's 2 may be kept for the reconnection.
    presences->set_status(kUser, 2);
    presences->set_status(5, 0);
    // Held since the last login ended: dropped by the disconnection.
    qel::pub::imMsgCache()->ResetCache();
    receive(L"dropped");

    handler.OnNetworkStatusUpdate(NetworkStatus::Disconnected);
    EXPECT_EQ(presences->get_status(kUser), 4);
    EXPECT_EQ(presences->get_status(5), 4);
    EXPECT_EQ(toRestore(), 2);
    EXPECT_EQ(recorded->withId(22231).size(), 1u);
    const std::string now = std::to_string(parlo::utils::GetNowTimeMicroseconds());
    EXPECT_TRUE(eventually([&] { return storedOfflineTime() == now; })) << storedOfflineTime();

    // Offline already: nothing posted, the presence to restore stays.
    handler.OnNetworkStatusUpdate(NetworkStatus::Disconnected);
    EXPECT_EQ(recorded->withId(22231).size(), 1u);
    // The second disconnection reads 4 as the old status. Had that been saved, the 2 would be lost
    // and a reconnection would have no presence to restore.
    EXPECT_EQ(toRestore(), 2);
    // Ends the holding, so "after" goes straight through. The single 24194 event then proves that
    // "dropped" was discarded rather than kept back for this flush.
    qel::pub::imMsgCache()->FlushCache();
    receive(L"after");
    const auto messages = recorded->withId(24194);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(static_cast<qel::pub::ChatMessageImpl*>(messages[0].obj1)->message->msgId, L"after");
    EXPECT_EQ(log().count(L"disconnect after get_my_status oldStatus[4]"), 1);
}

TEST_F(NotifyConnection, AReconnectionLogsInAgainOnlyWhileOfflineWithAPresenceToRestore) {
    struct Case {
        int32_t mine, saved;
        std::vector<int32_t> authenticated;
    };
    // Rows read as own status, kept presence, expected logins. Only {4, 2} and {4, 0} log in, with
    // the kept value itself; 0 is therefore a real presence, and 4 is the value that means nothing
    // to restore. In {0, 2} and {3, 1} the user is not offline.
    const Case cases[] = {{4, 2, {2}}, {4, 0, {0}}, {4, 4, {}}, {0, 2, {}}, {3, 1, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mine << " " << c.saved);
        authentications.clear();
        presences->set_status(kUser, c.mine);
        presences->presence_to_restore = c.saved;
        handler.OnNetworkStatusUpdate(NetworkStatus::Connected);
        handler.OnNetworkStatusUpdate(NetworkStatus::Connecting);
        EXPECT_EQ(authentications, c.authenticated);
    }
    EXPECT_EQ(log().count(L"NotifyHandler::OnNetworkStatusUpdate(): connected, user[1001]"), 5);
    // The first login's own connection: no session to log in with yet.
    authentications.clear();
    users->user->user_id = 0;
    presences->presence_to_restore = 2;
    handler.OnNetworkStatusUpdate(NetworkStatus::Connected);
    EXPECT_TRUE(authentications.empty());
    EXPECT_TRUE(recorded->events().empty());
}

TEST_F(NotifyConnection, AfterALogoutADisconnectionOnlyLogs) {
    qel::pub::bridgeState().bIsLogout = true;
    presences->set_status(kUser, 0);
    // The 7 is a marker: saving the offline time would replace it.
    table.cfg_mgr.set_saved_time(7);
    handler.OnNetworkStatusUpdate(NetworkStatus::Disconnected);
    EXPECT_EQ(presences->get_status(kUser), 0);
    EXPECT_EQ(table.cfg_mgr.get_saved_time(), 7);
    EXPECT_TRUE(recorded->events().empty());
    EXPECT_EQ(log().count(L"NotifyHandler::OnNetworkStatusUpdate(): bIsLogout is true!"), 1);
    EXPECT_EQ(log().count(L"disconnect after clean"), 0);
}

TEST_F(NotifyConnection, AKickOutEndsTheSessionAndTellsWhoOrWhenOrWhy) {
    winport::ManualClock clock;
    winport::ScopedClock installed(clock);
    // The kick-out time is in microseconds. The 123 left over must vanish in the conversion to
    // seconds, and the LL suffix makes the product 64-bit.
    const int64_t at = 1700000000LL * 1000000 + 123;
    char clockText[16] = {};
    const std::time_t seconds = 1700000000;
    std::tm local{};
    localtime_r(&seconds, &local);
    std::strftime(clockText, sizeof clockText, "%H:%M", &local);
    struct Case {
        uint32_t code;
        bool text;
        std::wstring expected;
        bool dropsSavedLogin;
    };
    // The code decides what accompanies the event: 3 sends the device number in wparam and no
    // object, 11 the remark, 15 the time as hours and minutes.
    const Case cases[] = {
        {3, false, L"", true},
        {11, true, L"remark text", true},
        {15, true, std::wstring(clockText, clockText + std::strlen(clockText)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        delete recorded;
        recorded = new svcbridge_test::EventRecorder(&host_);
        qel::pub::bridgeState().bIsLogout = false;
        // Under the stopped clock the previous row saved the very value expected now, so it is
        // cleared along with the logout flag; otherwise a kick-out that saved nothing would still
        // pass.
        table.cfg_mgr.set_saved_time(0);
        saveLogin();
        handler.OnKickout(c.code, at, DeviceType::Android, L"remark text");
        EXPECT_TRUE(qel::pub::bridgeState().bIsLogout);
        EXPECT_EQ(table.cfg_mgr.get_saved_time(), parlo::utils::GetNowTimeMicroseconds());
        const auto posted = recorded->events();
        ASSERT_EQ(posted.size(), 1u);
        EXPECT_EQ(posted[0].id, 22234);
        EXPECT_EQ(posted[0].lparam, static_cast<intptr_t>(c.code));
        if (c.text) {
            ASSERT_NE(posted[0].obj1, nullptr);
            EXPECT_EQ(posted[0].wparam, reinterpret_cast<intptr_t>(posted[0].obj1));
            EXPECT_EQ(std::wstring(static_cast<qel::kx::istr*>(posted[0].obj1)->c_str()), c.expected);
        } else {
            EXPECT_EQ(posted[0].wparam, 4);
            EXPECT_EQ(posted[0].obj1, nullptr);
        }
        if (c.dropsSavedLogin) {
            EXPECT_TRUE(eventually([this] { return !savedLogin(); }));
        }
    }
    EXPECT_EQ(log().count(L"OnKickout user[1001], code=11, time: "), 1);
}

// The kick-out deletes the signed-in user's saved login by the user's id: another user's row
// saved without an account name stays.
TEST_F(NotifyConnection, AKickOutDeletesOnlyTheSignedInUsersSavedLogin) {
    // Both rows have an empty account name, so a deletion by name would match them both.
    saveLogin(L"2002", L"");
    saveLogin(L"1001", L"");
    handler.OnKickout(3, 0, DeviceType::Android, L"");
    EXPECT_TRUE(eventually([this] { return !savedLogin(L"1001"); }));
    // Checked after the other row has gone, when the deletion has been carried out; earlier, a
    // surviving row would prove nothing.
    EXPECT_TRUE(savedLogin(L"2002"));
}

}  // namespace
