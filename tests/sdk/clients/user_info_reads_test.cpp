// The user profile reads against the loopback's user service and a real contacts database:
// answered locally from current rows, stored before delivery, announced to the user sync handler
// after the commit, and the Block reads with their background refresh.
#include "parlo_clients/user_info_reads.h"

#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <list>
#include <string>
#include <thread>
#include <vector>

#include "clients_test_support.h"
#include "hang_guard.h"
#include "null_handlers.h"
#include "parlo_base/account_mgr.h"
#include "parlo_clients/notification.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_user_info.h"
#include "peers/loopback/user_profiles.h"

namespace clients_test {
namespace {

using namespace std::chrono_literals;
using parlo::manager::accountMgr;
using parlo::manager::serviceCenterMgr;
using parlo::manager::SyncVersionMgr;
using parlo::manager::syncVersionMgr;
namespace notification = parlo::service::notification;
namespace user = parlo::service::user;
namespace result = parlo::service::result;
using parlo::database::user::DBUser;
using parlo::database::user::TUserInfo;

const std::uint32_t infoOwnUser = processUser(700000);

// What happened, in order: "change:<ids>" from the handler, "callback" from a result callback.
// The handler also touches the first user's row on another thread, as an application would, and
// notes the nick name it then reads ("read:<blocked>" when that did not finish in time: the
// connection is held by an open transaction).
class Events {
public:
    void add(std::string event) {
        std::lock_guard lock(mutex_);
        events_.push_back(std::move(event));
    }
    std::vector<std::string> list() const {
        std::lock_guard lock(mutex_);
        return events_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        events_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::string> events_;
};

class RecordingUserHandler : public parlo::handler::IUserSyncHandler {
public:
    explicit RecordingUserHandler(Events& events) : events_(events) {}

    void OnUserInfoChange(const std::list<uint32_t>& userIds) override {
        std::string ids;
        for (const auto id : userIds) ids += (ids.empty() ? "" : " ") + std::to_string(id);
        events_.add("change:" + ids);
        // Detached, so that a write waiting on a transaction of this thread fails the test instead
        // of hanging it.
        auto seen = std::make_shared<std::promise<std::string>>();
        auto readBack = seen->get_future();
        std::thread([seen, id = userIds.front()] {
            DBUser::getInstance()->execSql("update user_info set extend = extend where user_id = " +
                                           std::to_string(id));
            seen->set_value(TUserInfo::getInstance()->getNickName(id, "<none>"));
        }).detach();
        events_.add(readBack.wait_for(hang_guard::limit(2s)) == std::future_status::ready
                        ? "read:" + readBack.get()
                        : "read:<blocked>");
    }

private:
    Events& events_;
};

user::rpc::UserPublicInfo serverProfile(std::int32_t number, const std::string& nick) {
    user::rpc::UserPublicInfo info;
    info.userNumber = number;
    info.nickName = nick;
    info.__set_personalSignature("words of " + nick);
    info.__set_sex(static_cast<decltype(info.sex)>(2));
    info.__set_avatar(nick + ".png");
    info.__set_extend("{}");
    return info;
}

user::rpc::UserInfo serverOwnRecord(const std::string& nick) {
    user::rpc::UserInfo info;
    info.userNumber = static_cast<std::int32_t>(infoOwnUser);
    info.nickName = nick;
    info.__set_avatar("own.png");
    return info;
}

class UserInfoReadsTest : public ClientsTest {
protected:
    void SetUp() override {
        ClientsTest::SetUp();
        parlo::manager::handlerMgr.setHandler(std::make_shared<sdk_fakes::NullNotifyHandler>(),
                                              std::make_shared<RecordingUserHandler>(events), nullptr,
                                              nullptr, nullptr);
        accountMgr.setOwnProfileLoaded(false);
        openContactsDatabase(infoOwnUser);
    }

    void TearDown() override {
        DBUser::getInstance()->execSql("drop trigger if exists refuse_user_row");
        removeContactsDatabase(infoOwnUser);
        accountMgr.setOwnProfileLoaded(false);
        ClientsTest::TearDown();
    }

    static TUserInfo& users() { return *TUserInfo::getInstance(); }

    static void storeRow(std::uint32_t number, const std::string& nick, std::uint64_t updateTime) {
        ASSERT_TRUE(users().saveUserInfo(number, nick.c_str(), "", "row.png", 1, "row words", "", "", "",
                                         updateTime));
    }

    // Starts a call with a callback that notes "callback"; its only record once delivered.
    template <class Record, class Start>
    std::shared_ptr<Record> call(Start start) {
        Deliveries delivered;
        auto inner = delivered.callback();
        const auto reqid = start([&](std::uint32_t id, std::shared_ptr<result::BaseResult> r) {
            events.add("callback");
            inner(id, std::move(r));
        });
        EXPECT_NE(reqid, 0u);
        EXPECT_TRUE(delivered.waitFor(1));
        EXPECT_TRUE(eventually([&] { return !serviceCenterMgr.exists(reqid); }));
        return delivered.only<Record>();
    }

    std::shared_ptr<result::PublicInfoResult> getPublicInfo(std::uint32_t number, bool notify) {
        return call<result::PublicInfoResult>([&](auto cb) {
            return serviceCenterMgr.doService<user::GetPublicInfo>(cb, static_cast<std::int32_t>(number),
                                                                   notify);
        });
    }

    std::shared_ptr<result::UserInfoResult> getUserInfo() {
        return call<result::UserInfoResult>(
            [](auto cb) { return serviceCenterMgr.doService<user::GetUserInfo>(cb, false); });
    }

    // The first event of a background refresh, once its handler call has ended.
    std::string announcement() const {
        if (!eventually([&] { return events.list().size() >= 2; })) return "<none>";
        return events.list().front();
    }

    std::size_t callsOf(const std::string& method) const { return store().calls_of(method).size(); }

    Events events;
};

TEST_F(UserInfoReadsTest, GetPublicInfoAnswersACurrentRowLocallyOnlyOnceTheUserModuleIsSynchronised) {
    struct Case {
        const char* name;
        std::uint64_t updateTime;  // 0: not current; none stored when `stored` is false
        bool stored;
        int userModuleStatus;
        bool asksService;
    };
    const std::vector<Case> cases = {
        {"current row, module synchronised", 42, true, SyncVersionMgr::succeeded, false},
        {"current row, module sync failed", 42, true, SyncVersionMgr::failed, true},
        {"row not current", 0, true, SyncVersionMgr::succeeded, true},
        {"no row", 0, false, SyncVersionMgr::succeeded, true},
    };
    const std::uint32_t asked = 5;
    loopback::store_public_info(store(), serverProfile(static_cast<std::int32_t>(asked), "server"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(DBUser::getInstance()->execSql("delete from user_info"));
        if (c.stored) storeRow(asked, "local", c.updateTime);
        syncVersionMgr.setModuleSyncStatus(SyncVersionMgr::user, c.userModuleStatus);
        const auto callsBefore = callsOf("getPublicInfo");
        capture.clear();

        const auto record = getPublicInfo(asked, false);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->resultcode, 200);
        EXPECT_EQ(callsOf("getPublicInfo") - callsBefore, c.asksService ? 1u : 0u);
        EXPECT_EQ(linesWith("", "parlo::service::user::GetPublicInfo::onCompleted").size(),
                  c.asksService ? 1u : 0u);
        if (c.asksService) {
            EXPECT_EQ(record->resultmsg, L"ok");
            EXPECT_EQ(record->result.nickName, L"server");
            EXPECT_EQ(users().getNickName(asked, "<none>"), "server");
            EXPECT_NE(users().getUpdateTime(asked, "0"), "0") << "a complete reply is stored current";
        } else {
            EXPECT_EQ(record->resultmsg, L"");
            EXPECT_EQ(record->result.nickName, L"local");
            EXPECT_EQ(record->result.avatar, L"row.png");
        }
    }
    syncVersionMgr.setModuleSyncStatus(SyncVersionMgr::user, SyncVersionMgr::succeeded);
    const auto callsBefore = callsOf("getPublicInfo");
    EXPECT_EQ(getPublicInfo(asked, false)->result.nickName, L"server")
        << "the stored reply answers next time";
    EXPECT_EQ(callsOf("getPublicInfo"), callsBefore);
    EXPECT_EQ(store().calls_of("getPublicInfo").at(0).arguments, "reqUserNumber=5");
}

TEST_F(UserInfoReadsTest, AStoredReplyIsAnnouncedAfterItsCommitAndBeforeTheCallbackOnlyWhenAsked) {
    loopback::store_public_info(store(), serverProfile(8, "fresh"));
    for (const bool notify : {false, true}) {
        SCOPED_TRACE(notify ? "isSyncNotify" : "no notify");
        ASSERT_TRUE(DBUser::getInstance()->execSql("delete from user_info"));
        const auto record = getPublicInfo(8, notify);
        EXPECT_EQ(record->result.nickName, L"fresh");
        const std::vector<std::string> expected =
            notify ? std::vector<std::string>{"change:8", "read:fresh", "callback"}
                   : std::vector<std::string>{"callback"};
        EXPECT_EQ(events.list(), expected);
        events.clear();
    }
}

TEST_F(UserInfoReadsTest, RefusedOrUnstoredRepliesAreDeliveredButNeverAnnounced) {
    loopback::store_public_info(store(), serverProfile(9, "fresh"));
    struct Case {
        const char* name;
        bool refused;
        bool storeFails;
        int code;
    };
    const std::vector<Case> cases = {
        {"refused", true, false, 500},
        {"store fails", false, true, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.refused) store().refuse("getPublicInfo", {500, "no"});
        if (c.storeFails) {
            ASSERT_TRUE(DBUser::getInstance()->execSql(
                "create trigger refuse_user_row before insert on user_info begin select raise(abort, 'no'); end"));
        }
        const auto record = getPublicInfo(9, true);
        EXPECT_EQ(record->resultcode, c.code);
        EXPECT_EQ(record->result.nickName, c.refused ? L"" : L"fresh");
        EXPECT_FALSE(users().isUserExsits(9));
        EXPECT_EQ(events.list(), std::vector<std::string>{"callback"});
        events.clear();
        store().allow("getPublicInfo");
        DBUser::getInstance()->execSql("drop trigger if exists refuse_user_row");
    }
}

TEST_F(UserInfoReadsTest, GetPublicInfosStoresTheServersListAndAnnouncesEveryNumberAsked) {
    loopback::store_public_info(store(), serverProfile(11, "eleven"));
    loopback::store_public_info(store(), serverProfile(12, "twelve"));
    const auto record = call<result::PublicInfosResult>([](auto cb) {
        return serviceCenterMgr.doService<user::GetPublicInfos>(cb, std::vector<std::int32_t>{12, 13, 11},
                                                                true);
    });
    ASSERT_TRUE(record);
    EXPECT_EQ(record->resultcode, 200);
    std::vector<std::wstring> nicks;
    for (const auto& info : record->result) nicks.push_back(info.nickName);
    EXPECT_EQ(nicks, (std::vector<std::wstring>{L"twelve", L"eleven"})) << "the server's list alone";
    EXPECT_EQ(users().getNickName(11, "<none>"), "eleven");
    EXPECT_EQ(users().getNickName(12, "<none>"), "twelve");
    EXPECT_FALSE(users().isUserExsits(13));
    EXPECT_EQ(events.list(), (std::vector<std::string>{"change:12 13 11", "read:twelve", "callback"}));
    EXPECT_EQ(linesWith(", isSyncNotify=1,reqUserNumbers=[12, 13, 11, ]",
                        "parlo::service::user::GetPublicInfos::doService")
                  .size(),
              1u);
}

TEST_F(UserInfoReadsTest, GetPublicInfoBlockAnswersTheStoredRowAndRefreshesUnlessItIsCurrent) {
    struct Case {
        const char* name;
        std::uint32_t userId;
        bool stored;
        std::uint64_t updateTime;
        std::uint32_t state;
        bool refreshed;
    };
    const std::vector<Case> cases = {
        {"current", 21, true, 42, 1, false},
        {"not current", 22, true, 0, 2, true},
        {"no row", 23, false, 0, 3, true},
        {"user 0", 0, false, 0, 3, false},
        {"beyond the wire's range", 0x80000001u, false, 0, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored) storeRow(c.userId, "local", c.updateTime);
        store().clear();
        loopback::store_public_info(store(), serverProfile(static_cast<std::int32_t>(c.userId), "refreshed"));
        events.clear();
        const auto startsBefore = backgroundStarts();

        const auto block = serviceCenterMgr.doServiceBlock<user::GetPublicInfo>(c.userId);
        ASSERT_TRUE(block);
        EXPECT_EQ(block->state, c.state);
        EXPECT_EQ(block->info != nullptr, c.stored);
        if (c.stored) {
            EXPECT_EQ(block->info->nickName, L"local");
        }
        if (c.refreshed) {
            const auto announced = "change:" + std::to_string(c.userId);
            EXPECT_EQ(announcement(), announced);
            EXPECT_EQ(users().getNickName(c.userId, "<none>"), "refreshed");
            EXPECT_EQ(callsOf("getPublicInfo"), 1u);
        } else {
            EXPECT_EQ(backgroundStarts(), startsBefore) << "no refresh started";
            EXPECT_TRUE(events.list().empty());
        }
    }
}

TEST_F(UserInfoReadsTest, BlockReadsWhileARefreshRunsJoinIt) {
    loopback::store_public_info(store(), serverProfile(24, "refreshed"));
    service().set_reply_delay(300ms);
    for (int read = 0; read < 3; ++read)
        EXPECT_EQ(serviceCenterMgr.doServiceBlock<user::GetPublicInfo>(24u)->state, 3u);
    EXPECT_EQ(announcement(), "change:24");
    EXPECT_EQ(callsOf("getPublicInfo"), 1u);
    EXPECT_EQ(serviceCenterMgr.doServiceBlock<user::GetPublicInfo>(24u)->state, 1u);
}

TEST_F(UserInfoReadsTest, GetPublicInfosBlockGivesOneEntryPerNumberAndOneRefreshForThoseNotCurrent) {
    struct Case {
        const char* name;
        int userModuleStatus;
        std::vector<std::uint32_t> states;
        std::string refreshed;
    };
    const std::vector<Case> cases = {
        {"module synchronised", SyncVersionMgr::succeeded, {1, 2, 1}, "6"},
        {"module sync failed", SyncVersionMgr::failed, {2, 2, 2}, "5 6 5"},
        {"module sync pending", SyncVersionMgr::pending, {2, 2, 2}, "5 6 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(DBUser::getInstance()->execSql("delete from user_info"));
        storeRow(5, "five", 42);
        store().clear();
        loopback::store_public_info(store(), serverProfile(5, "five"));
        loopback::store_public_info(store(), serverProfile(6, "six"));
        events.clear();
        syncVersionMgr.setModuleSyncStatus(SyncVersionMgr::user, c.userModuleStatus);

        const auto block =
            serviceCenterMgr.doServiceBlock<user::GetPublicInfos>(std::list<std::uint32_t>{5, 6, 5});
        ASSERT_TRUE(block);
        std::vector<std::uint32_t> states, numbers;
        for (const auto& entry : block->infos) {
            states.push_back(entry.state);
            numbers.push_back(entry.info ? entry.info->userNumber : 0);
        }
        EXPECT_EQ(states, c.states);
        EXPECT_EQ(numbers, (std::vector<std::uint32_t>{5, 6, 5}));
        EXPECT_EQ(block->infos.front().info->nickName, L"five");
        EXPECT_EQ(std::next(block->infos.begin())->info->nickName, L"") << "no row: empty fields";
        if (c.userModuleStatus == SyncVersionMgr::pending) {
            // A read of another module, started behind the refresh, is answered while the
            // refresh still waits.
            const std::uint32_t behind =
                serviceCenterMgr.doService<notification::GetBizGroups>(deliveries.callback());
            ASSERT_NE(behind, 0u);
            ASSERT_TRUE(settled(behind));
            EXPECT_EQ(callsOf("getPublicInfos"), 0u) << "the refresh waits for the user module's sync";
            syncVersionMgr.setModuleSyncStatus(SyncVersionMgr::user, SyncVersionMgr::succeeded);
        }

        EXPECT_EQ(announcement(), "change:" + c.refreshed);
        ASSERT_EQ(callsOf("getPublicInfos"), 1u);
        EXPECT_EQ(store().calls_of("getPublicInfos").at(0).arguments, "reqUserNumbers=" + c.refreshed);
        EXPECT_EQ(users().getNickName(6, "<none>"), "six");
    }
    syncVersionMgr.setModuleSyncStatus(SyncVersionMgr::user, SyncVersionMgr::succeeded);
}

TEST_F(UserInfoReadsTest, GetUserInfoAsksTheServiceOncePerSessionEvenWithACurrentOwnRow) {
    storeRow(infoOwnUser, "stored earlier", 42);
    loopback::store_own_user_info(store(), serverOwnRecord("from server"));

    const auto first = getUserInfo();
    EXPECT_EQ(first->result.nickName, L"from server");
    EXPECT_EQ(callsOf("getUserInfo"), 1u);
    EXPECT_TRUE(accountMgr.isOwnProfileLoaded());
    EXPECT_EQ(users().getNickName(infoOwnUser, "<none>"), "from server");

    loopback::store_own_user_info(store(), serverOwnRecord("changed at the server"));
    const auto second = getUserInfo();
    EXPECT_EQ(second->result.nickName, L"from server") << "answered from the stored row";
    EXPECT_EQ(second->resultmsg, L"");
    EXPECT_EQ(callsOf("getUserInfo"), 1u);

    accountMgr.reset(true);
    accountMgr.setAuthenticated(true);
    EXPECT_EQ(getUserInfo()->result.nickName, L"changed at the server");
    EXPECT_EQ(callsOf("getUserInfo"), 2u);
    EXPECT_TRUE(events.list() == std::vector<std::string>(3, "callback"))
        << "the facade's reads announce nothing";
}

TEST_F(UserInfoReadsTest, AnUnstoredOwnRecordIsDeliveredAndTheNextReadAsksAgain) {
    storeRow(infoOwnUser, "stored earlier", 42);
    loopback::store_own_user_info(store(), serverOwnRecord("from server"));
    ASSERT_TRUE(DBUser::getInstance()->execSql(
        "create trigger refuse_user_row before insert on user_info begin select raise(abort, 'no'); end"));
    const auto record = getUserInfo();
    EXPECT_EQ(record->resultcode, 200);
    EXPECT_EQ(record->result.nickName, L"from server");
    EXPECT_FALSE(accountMgr.isOwnProfileLoaded());
    EXPECT_EQ(linesWith("saveUserInfo failed. reqid=").size(), 1u);
    getUserInfo();
    EXPECT_EQ(callsOf("getUserInfo"), 2u);
}

TEST_F(UserInfoReadsTest, GetUserInfoBlockRefreshesOncePerSessionAndWhenTheRowIsNotCurrent) {
    struct Case {
        const char* name;
        bool stored;
        std::uint64_t updateTime;
        std::uint32_t state;
    };
    const std::vector<Case> cases = {
        {"current row", true, 42, 1},
        {"row not current", true, 0, 2},
        {"no row", false, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(DBUser::getInstance()->execSql("delete from user_info"));
        accountMgr.setOwnProfileLoaded(false);
        if (c.stored) storeRow(infoOwnUser, "stored earlier", c.updateTime);
        store().clear();
        loopback::store_own_user_info(store(), serverOwnRecord("from server"));
        events.clear();
        capture.clear();

        const auto block = serviceCenterMgr.doServiceBlock<user::GetUserInfo>();
        EXPECT_EQ(block->state, c.state);
        EXPECT_EQ(block->info != nullptr, c.stored);
        if (c.stored) {
            EXPECT_EQ(block->info->nickName, L"stored earlier");
        }
        EXPECT_EQ(
            linesWith("need to pull updates", "parlo::service::user::GetUserInfo::doServiceBlock").size(),
            1u);
        EXPECT_EQ(linesWith("enter......", "parlo::service::user::GetUserInfo::doServiceBlock").size(), 1u);
        EXPECT_EQ(announcement(), "change:" + std::to_string(infoOwnUser));
        EXPECT_EQ(callsOf("getUserInfo"), 1u);

        capture.clear();
        const auto later = serviceCenterMgr.doServiceBlock<user::GetUserInfo>();
        EXPECT_EQ(later->state, 1u);
        EXPECT_EQ(later->info->nickName, L"from server");
        EXPECT_TRUE(linesWith("need to pull updates").empty());
        EXPECT_EQ(backgroundStarts(), 0u) << "no refresh started";
    }
}

TEST_F(UserInfoReadsTest, GetUserInfosOnlyLogsItsReplyAndRefusesAnEmptyList) {
    EXPECT_EQ(
        serviceCenterMgr.doService<user::GetUserInfos>(deliveries.callback(), std::vector<std::int32_t>{}),
        0u);
    user::rpc::UserInfo other;
    other.userNumber = 31;
    other.nickName = "other";
    loopback::store_user_info(store(), other);
    const auto reqid =
        serviceCenterMgr.doService<user::GetUserInfos>(deliveries.callback(), std::vector<std::int32_t>{31});
    ASSERT_NE(reqid, 0u);
    ASSERT_TRUE(eventually([&] { return !serviceCenterMgr.exists(reqid); }));
    EXPECT_TRUE(deliveries.list().empty());
    EXPECT_FALSE(users().isUserExsits(31));
    EXPECT_EQ(store().calls_of("getUserInfos").size(), 1u);
    EXPECT_EQ(linesWith(" reqid=" + std::to_string(reqid) + ",reqUserNumbers=[31, ]",
                        "parlo::service::user::GetUserInfos::doService")
                  .size(),
              1u);
    EXPECT_EQ(linesWith(" code=200", "parlo::service::user::GetUserInfos::onCompleted").size(), 1u);
}

}  // namespace
}  // namespace clients_test
