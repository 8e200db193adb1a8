// The member-card and enterprise reads that are always asked for, and the master enterprise
// choice, against the loopback's enterprise service: what the service decoded (ids, order, lists),
// what each delivers or logs, and when the master enterprise is stored.
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

#include "enter_directory_fixture.h"
#include "parlo_clients/get_enter_user_info.h"
#include "parlo_clients/get_enter_version.h"
#include "parlo_clients/get_enter_versions.h"
#include "parlo_clients/get_enters_user_infos.h"
#include "parlo_clients/get_mutual_enterprise.h"
#include "parlo_clients/get_self_enter_user_info.h"
#include "parlo_clients/search_enter.h"
#include "parlo_clients/set_master_enter.h"
#include "parlo_core/utils.h"
#include "parlo_managers/enterprise_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "pause_at_line.h"
#include "peers/loopback/enter_directory.h"

namespace clients_test {
namespace {

using parlo::common::Utils;
using parlo::manager::enterpriseMgr;
using parlo::manager::serviceCenterMgr;
namespace enter = parlo::service::enter;
namespace result = parlo::service::result;

constexpr std::int32_t ownEnterAccount = 5151;
constexpr std::int32_t otherAccount = 7;

std::string cardText(const parlo::types::EnterUserInfo& card) {
    return std::to_string(card.enterId) + ":" + std::to_string(card.userNumber) + ":" +
           Utils::toUTF8(card.realName);
}

class EnterAccountReadsTest : public EnterDirectoryTest {
protected:
    void SetUp() override {
        EnterDirectoryTest::SetUp();
        name(smallEnter, "Alpha Works", smallEnterVersion);
        name(largeEnter, "Beta Works", 1);
        name(otherEnter, "Gamma Ltd", 1);
        loopback::store_user_enters(store(), ownEnterAccount, {otherEnter, smallEnter, largeEnter},
                                    smallEnter, 40);
        loopback::store_user_enters(store(), otherAccount, {smallEnter, otherEnter}, otherEnter, 3);
        ASSERT_TRUE(enterpriseMgr.setMasterEnter(smallEnter));
    }

    static void name(std::int32_t enterId, const std::string& enterName, std::int32_t version) {
        loopback::enter_rpc::EnterInfo info;
        info.enterId = enterId;
        info.__set_enterName(enterName);
        loopback::store_enterprise(store(), info, version);
    }

    static void addServiceCard(std::int32_t enterId, std::int32_t user, const std::string& realName) {
        loopback::enter_rpc::EnterUserInfo card;
        card.enterId = enterId;
        card.userNumber = user;
        card.__set_realName(realName);
        loopback::store_member_card(store(), card);
    }

public:
    // The record the request delivered, as text.
    template <class Record, class Request, class... Args>
    std::string delivered(const std::function<std::string(const Record&)>& payload, const Args&... args) {
        deliveries.clear();
        serviceCenterMgr.doService<Request>(deliveries.callback(), args...);
        EXPECT_TRUE(deliveries.waitFor(1));
        const auto record = deliveries.only<Record>();
        if (!record) return "nothing";
        return std::to_string(record->resultcode) + " " + payload(*record);
    }

    // A request that delivers nothing: its completion line.
    template <class Request, class... Args>
    std::string completed(const Args&... args) {
        const auto reqid = serviceCenterMgr.doServiceNoCB<Request>(args...);
        const std::string function = "parlo::service::enter::" + shortName<Request>() + "::onCompleted";
        const std::string marker = " reqid=" + std::to_string(reqid) + ",";
        EXPECT_TRUE(eventually([&] { return !linesWith(marker, function).empty(); }));
        const auto lines = linesWith(marker, function);
        return lines.empty() ? "nothing" : lines.front().message.substr(marker.size());
    }

private:
    template <class Request>
    static std::string shortName() {
        const auto full = Utils::demangle(typeid(Request).name());
        return full.substr(full.rfind("::") + 2);
    }
};

std::string cards(const result::EnterUserInfosResult& record) {
    std::string text;
    for (const auto& card : record.result) text += "[" + cardText(card) + "]";
    return text;
}

struct ReadCase {
    const char* name;
    std::function<std::string(EnterAccountReadsTest&)> run;
    const char* method;
    std::string decoded;
    std::string outcome;
    const char* request;
    std::string logged;  // part of its doService line
};

// Every read is asked for (nothing is stored), with ids, order and lists as given; the search key
// reaches the service but its log line gives the key's length only.
TEST_F(EnterAccountReadsTest, ReadsReachTheServiceAsGivenAndDeliverOrLogItsAnswer) {
    addServiceCard(otherEnter, 3, "three in gamma");
    addServiceCard(smallEnter, ownEnterAccount, "me in alpha");
    exec(
        "insert into enter_user_info(enter_id, user_id, real_name, update_time) values (61, 5151, 'me', 900)");
    using T = EnterAccountReadsTest;
    const std::vector<ReadCase> cases{
        {"one card",
         [](T& t) {
             return t.delivered<result::EnterUserInfoResult, enter::GetEnterUserInfo>(
                 [](const auto& r) { return cardText(r.result); }, std::uint32_t{61}, std::uint32_t{3});
         },
         "getEnterUserInfo", "enterId=61,reqUserNumber=3", "200 61:3:real 3", "GetEnterUserInfo",
         " enterId=61, reqUserNumber=3, notify=0,"},
        {"one user in several enterprises",
         [](T& t) {
             return t.delivered<result::EnterUserInfosResult, enter::GetEntersUserInfos>(
                 cards, std::vector<std::uint32_t>{63, 62, 61}, std::uint32_t{3});
         },
         "getEntersUserInfos", "enterIds=63 62 61,reqUserNumber=3", "200 [63:3:three in gamma][61:3:real 3]",
         "GetEntersUserInfos", " reqUserNumber=3,"},
        {"own card, asked although stored and current",
         [](T& t) {
             return t.delivered<result::EnterUserInfoResult, enter::GetSelfEnterUserInfo>(
                 [](const auto& r) { return cardText(r.result); }, std::uint32_t{61});
         },
         "getSelfEnterUserInfo", "enterId=61,caller=5151", "200 61:5151:me in alpha", "GetSelfEnterUserInfo",
         " enterId=61,"},
        {"enterprises shared with another user",
         [](T& t) {
             return t.delivered<result::EnterMutualInfosResult, enter::GetMutualEnterprise>(
                 [](const auto& r) {
                     std::string text;
                     for (const auto& e : r.result)
                         text += "[" + std::to_string(e.enterId) + ":" + Utils::toUTF8(e.enterName) + "]";
                     return text;
                 },
                 std::uint32_t{otherAccount});
         },
         "getMutualEnterprise", "reqUserNumber=7,caller=5151", "200 [63:Gamma Ltd][61:Alpha Works]",
         "GetMutualEnterprise", " reqUserNumber=7,"},
        {"one version", [](T& t) { return t.completed<enter::GetEnterVersion>(std::uint32_t{61}); },
         "getEnterVersion", "enterId=61", " code=200, message=ok", "GetEnterVersion", " enterId=61,"},
        {"the version of an unknown enterprise",
         [](T& t) { return t.completed<enter::GetEnterVersion>(std::uint32_t{99}); }, "getEnterVersion",
         "enterId=99", " code=404, message=not found", "GetEnterVersion", " enterId=99,"},
        {"several versions",
         [](T& t) {
             return t.completed<enter::GetEnterVersions>(std::vector<std::uint32_t>{62, 99, 61});
         },
         "getEnterVersions", "enterIds=62 99 61", " code=200, message=ok", "GetEnterVersions", ""},
        {"search", [](T& t) { return t.completed<enter::SearchEnter>(std::string("Works")); }, "searchEnter",
         "searchKey=Works", " code=200, message=ok", "SearchEnter", " searchKey.size()=5,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        capture.clear();
        const auto before = store().calls().size();
        EXPECT_EQ(c.run(*this), c.outcome);
        const auto calls = store().calls();
        ASSERT_EQ(calls.size(), before + 1);
        EXPECT_EQ(calls.back().method, c.method);
        EXPECT_EQ(calls.back().arguments, c.decoded);
        if (!c.logged.empty()) {
            EXPECT_EQ(linesWith(c.logged, "parlo::service::enter::" + std::string(c.request) + "::doService")
                          .size(),
                      1u);
        }
        EXPECT_TRUE(linesWith("Works").empty());
    }
    // Only the single card is stored; the own card keeps its row.
    EXPECT_EQ(column("select user_id || ':' || real_name from enter_user_info order by 1"),
              (std::vector<std::string>{"3:real 3", "5151:me"}));
}

struct MasterCase {
    const char* name;
    std::int32_t enterId;
    bool cancelled;
    int code;
    std::int32_t storedAfter;
    std::int32_t serviceAfter;
};

// The master is stored after the callback (which still reads the old one), and only after a 200
// that was delivered as such: a refusal or a cancellation keeps the stored master.
TEST_F(EnterAccountReadsTest, TheMasterEnterpriseIsStoredAfterTheCallbackOnlyForA200) {
    const std::vector<MasterCase> cases{
        {"accepted", largeEnter, false, 200, largeEnter, largeEnter},
        {"not a member", 64, false, 403, smallEnter, smallEnter},
        {"cancelled after the service accepted", otherEnter, true, 60002, smallEnter, otherEnter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(enterpriseMgr.setMasterEnter(smallEnter));
        loopback::store_user_master(store(), ownEnterAccount, smallEnter);
        deliveries.clear();
        std::vector<std::int32_t> seenInCallback;
        auto callback = deliveries.callback();
        const auto observing = [&, callback](std::uint32_t reqid,
                                             std::shared_ptr<result::BaseResult> record) {
            seenInCallback.push_back(enterpriseMgr.getMasterEnter());
            callback(reqid, std::move(record));
        };
        const auto start = [&] {
            return serviceCenterMgr.doService<enter::SetMasterEnter>(
                parlo::service::ResultCallback(observing), static_cast<std::uint32_t>(c.enterId));
        };
        std::shared_ptr<result::BaseResult> record;
        if (c.cancelled) {
            record = cancelledAfterItsReply("parlo::service::enter::SetMasterEnter::onCompleted", deliveries,
                                            start);
        } else {
            start();
            ASSERT_TRUE(deliveries.waitFor(1));
            record = deliveries.only<result::BaseResult>();
        }
        ASSERT_TRUE(record);
        EXPECT_EQ(record->resultcode, c.code);
        EXPECT_EQ(seenInCallback, std::vector<std::int32_t>{smallEnter});
        EXPECT_EQ(store().calls_of("setMasterEnter").back().arguments,
                  "enterId=" + std::to_string(c.enterId) + ",caller=5151");
        EXPECT_EQ(loopback::user_enters_of(store(), ownEnterAccount).enterId, c.serviceAfter);
        // A later request's completion shows this one's worker has finished.
        deliveries.clear();
        serviceCenterMgr.doService<enter::GetMutualEnterprise>(deliveries.callback(),
                                                               std::uint32_t{otherAccount});
        ASSERT_TRUE(deliveries.waitFor(1));
        EXPECT_TRUE(eventually([&] { return enterpriseMgr.getMasterEnter() == c.storedAfter; }));
        EXPECT_EQ(enterpriseMgr.getMasterEnter(), c.storedAfter);
    }
}

}  // namespace
}  // namespace clients_test
