// The enterprise handlers in the signed-in bridge fixture with the real global data, against the
// loopback service whose directory holds two enterprises of the signed-in account: the list with
// its master id, the organisation download, and a pushed membership.
#include <chrono>
#include <gtest/gtest.h>
#include <parlo/types/enterprise.h>
#include <peers/loopback/enter_directory.h>
#include <proto/BaseDefine.pb.h>
#include <proto/SendMsgRequest.pb.h>

#include "bridge_sign_in.h"
#include "hang_guard.h"
#include "interface/directory_interface.h"
#include "interface/pub/iconfig.h"
#include "interface/pub/iiment.h"

namespace {

using namespace std::chrono_literals;
using bridge_test::BridgeFixture;
using bridge_test::HostEvent;
namespace enter_rpc = loopback::enter_rpc;

// The enterprise that joined later has the lower id and is listed first, so neither list order nor
// the smallest id would lead to kEarly; the join time alone does.
constexpr int32_t kEarly = 502, kLate = 501;
// Both have a card and a profile on the service, but only kColleague has a stored membership.
// kNewcomer becomes a member through the push.
constexpr int32_t kColleague = 20, kNewcomer = 21;

// Fills the loopback service's store; handed to SignedIn as a callback by the fixture below.
void storeDirectory(BridgeFixture& bridge) {
    loopback::ServiceStore& store = bridge.store();
    for (const auto& [id, joinTime, name] :
         {std::tuple{kLate, 5, "Late Ltd"}, std::tuple{kEarly, 3, "Early Ltd"}}) {
        // Thrift sends an optional field only if it is marked as present, which the __set_ methods
        // do and a plain assignment does not. Keep using them for such fields, or the value stays
        // behind on the service's side.
        enter_rpc::EnterInfo info;
        info.enterId = id;
        info.__set_enterName(name);
        info.__set_joinTime(joinTime);
        loopback::store_enterprise(store, info);
    }
    // The parent "0" is not stored as a department of its own. It is the root that the download
    // test expects to find in the finished tree.
    enter_rpc::DepartmentInfo sales;
    sales.deptId = "A";
    sales.__set_deptName("Sales");
    sales.__set_parentId("0");
    sales.__set_sortNo(1);
    loopback::store_department(store, kLate, sales);
    for (const int32_t user : {kColleague, kNewcomer}) {
        enter_rpc::EnterUserInfo card;
        card.enterId = kLate;
        card.userNumber = user;
        card.__set_realName("real " + std::to_string(user));
        loopback::store_member_card(store, card);
        enter_rpc::UserPublicInfoSearch profile;
        profile.userNumber = user;
        profile.nickName = "nick " + std::to_string(user);
        loopback::store_profile(store, profile);
    }
    enter_rpc::DeptMemberInfo membership;
    membership.enterId = kLate;
    membership.deptId = "A";
    membership.__set_userNumber(kColleague);
    membership.__set_position("Seller");
    loopback::store_membership(store, membership);
    loopback::store_user_enters(store, static_cast<int32_t>(bridge_test::kUserId), {kLate, kEarly}, 0, 1);
}

class EnterpriseRoundTrip : public ::testing::Test {
protected:
    // The members below are initialised when gtest constructs the fixture, before SetUp runs.
    // These checks therefore come after sign-in and keep a test body from starting without a
    // signed-in bridge, the real data or either interface.
    void SetUp() override {
        ASSERT_TRUE(signedIn.signedIn);
        ASSERT_TRUE(bridge.real_global_data());
        ASSERT_NE(ent, nullptr);
        ASSERT_NE(directory, nullptr);
    }
    // The first event `id` posted after index `from` that `match` accepts.
    std::optional<HostEvent> eventAfter(size_t from, int32_t id,
                                        const std::function<bool(const HostEvent&)>& match) {
        // Reads the event list anew on each poll and stops at the first match. Take `from` before
        // sending the request, since an answer that arrives sooner than the index was read would
        // be passed over. If nothing matches within 10 seconds the optional comes back empty.
        std::optional<HostEvent> found;
        hang_guard::poll_until(
            [&] {
                const auto events = bridge.host().events();
                for (size_t i = from; i < events.size() && !found; ++i)
                    if (events[i].id == id && match(events[i])) found = events[i];
                return found.has_value();
            },
            10s, 5ms);
        return found;
    }
    // The request id of the first completion line of `handler` logged after line `from`.
    std::optional<uint32_t> completedAfter(size_t from, const std::wstring& handler) {
        // A failed completion counts as well as a successful one. The number is read from just
        // behind the matched text: in "X success. reqid: 12" the position skips "X" and " success.
        // reqid: ", and wcstoul reads 12 and stops at the first character that is not a digit.
        std::optional<uint32_t> reqid;
        hang_guard::poll_until(
            [&] {
                const auto lines = bridge.host().log().lines();
                for (size_t i = from; i < lines.size() && !reqid; ++i)
                    for (const std::wstring outcome : {L" success. reqid: ", L" failed!!! reqid: "})
                        if (const auto at = lines[i].find(handler + outcome); at != std::wstring::npos)
                            reqid = static_cast<uint32_t>(std::wcstoul(
                                lines[i].c_str() + at + handler.size() + outcome.size(), nullptr, 10));
                return reqid.has_value();
            },
            10s, 5ms);
        return reqid;
    }
    // Counts calls whose argument text matches exactly, adding each comparison as 0 or 1. The
    // count covers every call the store holds, so callers take one before acting and compare
    // against it.
    size_t callsWith(const std::string& method, const std::string& arguments) {
        size_t count = 0;
        for (const auto& call : bridge.store().calls_of(method)) count += call.arguments == arguments;
        return count;
    }
    // The enterprise's organisation downloaded and announced.
    void downloaded(int32_t enterId) {
        // The index is taken before the request goes out, and the event is matched by enterprise,
        // so a download announced earlier or for another enterprise does not satisfy the wait.
        const size_t before = bridge.host().events().size();
        ASSERT_NE(ent->GetEnterFull(static_cast<uint32_t>(enterId), 0), 0u);
        ASSERT_TRUE(eventAfter(before, 24368, [&](const HostEvent& e) { return e.wparam == enterId; }));
    }

    // The order of these four matters: bridge comes out of signedIn, and ent and directory come
    // out of bridge. The first two are references, so the fixture does not own the sign-in and
    // ending a test does not end it.
    bridge_test::SignedInBridge& signedIn = bridge_test::SignedIn(storeDirectory);
    BridgeFixture& bridge = signedIn.bridge;
    qel::pub::IImEnt* ent = bridge.facade<qel::pub::IImEnt>(L"IImEnt");
    qel::glb::ienterprise_mgr* directory = bridge.manager<qel::glb::ienterprise_mgr>(L"ienterprise_mgr");
};

TEST_F(EnterpriseRoundTrip, TheUserEnterprisesReplaceTheCacheAndTheEarliestJoinIsTheMaster) {
    // A leftover the list replaces.
    directory->add_ent(77, false)->set_ent_id(77);
    // All the baselines are read before the request, so that whatever its answer sets off is
    // counted as new.
    const size_t before = bridge.host().events().size();
    // The ids in the order the service lists them, "enterIds=501 502"; the comparison is exact, so
    // the other order would not be counted.
    const std::string both = "enterIds=" + std::to_string(kLate) + " " + std::to_string(kEarly);
    const size_t configsBefore = callsWith("getEnterConfigs", both);
    const size_t linesBefore = bridge.host().log().lines().size();
    ASSERT_NE(ent->GetUserEnters(true), 0u);
    const auto done = eventAfter(before, 24181, [](const HostEvent&) { return true; });
    ASSERT_TRUE(done);
    // 502 has join time 3 against 5 for 501, so it wins although it is second in the list.
    EXPECT_EQ(done->wparam, kEarly);
    EXPECT_NE(done->shared1, nullptr);
    EXPECT_EQ(directory->get_master_ent(), kEarly);
    EXPECT_EQ(directory->get_ent(77, false), nullptr);
    ASSERT_NE(directory->get_ent(kLate, false), nullptr);
    EXPECT_STREQ(directory->get_ent(kLate, false)->get_full_name()->c_str(), L"Late Ltd");
    EXPECT_EQ(directory->get_ent(kLate, false)->get_ready_flag(), 1);
    ASSERT_NE(directory->get_ent(kEarly, false), nullptr);
    // Once the configurations' answer has been handled, an ask of the test's own goes behind
    // everything the answers asked.
    const auto configured = completedAfter(linesBefore, L"ConfigServiceHandler::OnGetEnterConfigs");
    ASSERT_TRUE(configured);
    ASSERT_TRUE(bridge.wait_for_handler_return(*configured));
    // One id where the handler's own request has two, "enterIds=501" against "enterIds=501 502",
    // so the two kinds of call are counted apart.
    const std::string behind = "enterIds=" + std::to_string(kLate);
    const size_t behindBefore = callsWith("getEnterConfigs", behind);
    const uint32_t sentinel = bridge.facade<qel::pub::IConfig>(L"IConfig")->GetEnterConfigs({kLate});
    ASSERT_NE(sentinel, 0u);
    ASSERT_TRUE(bridge.wait_for_completion(sentinel));
    EXPECT_EQ(callsWith("getEnterConfigs", behind), behindBefore + 1);
    // Checked only after the later request has completed, because a second request for both ids
    // would have reached the service ahead of it. An earlier check could pass merely by being too
    // soon.
    EXPECT_EQ(callsWith("getEnterConfigs", both), configsBefore + 1);
}

TEST_F(EnterpriseRoundTrip, TheOrganisationDownloadBuildsTheTreeInTheRealDirectory) {
    // The enterprise is entered before its download, with a full name, because the root department
    // is expected to be called after the enterprise.
    directory->add_ent(kLate, false)->set_ent_id(kLate);
    directory->get_ent(kLate, false)->set_full_name(L"Late Ltd");
    downloaded(kLate);
    qel::glb::ienterprise_info* late = directory->get_ent(kLate, false);
    ASSERT_NE(late, nullptr);
    qel::glb::idepart_info* root = late->get_dep_info(L"0", false);
    // The root must exist although the store holds no department "0"; Sales only refers to it as
    // its parent.
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->get_name(), L"Late Ltd");
    qel::glb::idepart_info* sales = late->get_dep_info(L"A", false);
    ASSERT_NE(sales, nullptr);
    EXPECT_STREQ(sales->get_name(), L"Sales");
    EXPECT_STREQ(sales->get_parent_id(), L"0");
    EXPECT_EQ(late->get_member_position(kColleague, L"A"), L"Seller");
    ASSERT_NE(late->get_employee(kColleague, false), nullptr);
    // The name comes from the member's card, while the position above comes from the membership
    // record, so the two checks cover separate parts of the download.
    EXPECT_STREQ(late->get_employee(kColleague, false)->get_real_name()->c_str(), L"real 20");
    EXPECT_EQ(late->get_loaded_flag(), 1);
}

TEST_F(EnterpriseRoundTrip, APushedMembershipIsAddedItsCardFetchedAndAnnounced) {
    directory->add_ent(kLate, false)->set_ent_id(kLate);
    // Has to come before the push: the newcomer's card is later answered out of the downloaded
    // organisation.
    downloaded(kLate);
    // Read after the download, so that the events it posted are not taken for the push's.
    const size_t before = bridge.host().events().size();

    proto::SendMsgRequest notice;
    auto* payload = notice.mutable_payload();
    payload->set_msg_id("enter-change-1");
    payload->mutable_from()->set_id(30002);
    payload->mutable_from()->set_session_type(3);
    auto* receiver = payload->add_to();
    receiver->set_id(bridge_test::kUserId);
    receiver->set_session_type(1);
    payload->set_msg_type(proto::MSG_TYPE_BIZ);
    // The raw string is cut where the ids go in, giving "enterId":501 and "userNumber":21. Sort
    // number, identity and position come with the push alone, so finding "Trainee" in the
    // directory later proves that the notice was applied.
    payload->set_content(R"({"msgType":0,"bizTypeCode":"enter","eventCode":"dept_member_add","syncType":0,)"
                         R"("sendTime":1700000000000,"data":{"enterId":)" +
                         std::to_string(kLate) + R"(,"version":2,"depts":[{"deptId":"A","userNumber":)" +
                         std::to_string(kNewcomer) + R"(,"sortNo":4,"identity":1,"position":"Trainee"}]}})");
    signedIn.lc.push(proto::CID_SendMsg, notice, {bridge_test::kUserId, {}});

    const auto added = eventAfter(before, 24361, [](const HostEvent& e) { return e.wparam == kLate; });
    ASSERT_TRUE(added);
    // shared1 carries no type of its own; the cast rests on the event id waited for above. The
    // pointer is borrowed from `added`, which must stay in scope while it is used.
    const auto* membership = static_cast<const parlo::types::DeptMemberInfo*>(added->shared1.get());
    ASSERT_NE(membership, nullptr);
    EXPECT_EQ(membership->userNumber, static_cast<uint32_t>(kNewcomer));
    EXPECT_EQ(membership->deptId, L"A");
    qel::glb::ienterprise_info* late = directory->get_ent(kLate, false);
    ASSERT_NE(late, nullptr);
    // Read as soon as the event is seen, so the membership has to be in the directory by the time
    // it is announced. The real name is checked further down because the card arrives through a
    // request of its own.
    EXPECT_EQ(late->get_member_position(kNewcomer, L"A"), L"Trainee");
    // The card asked for arrives (the SDK answers it from the directory it downloaded) and is stored.
    ASSERT_TRUE(eventAfter(before, 24301, [](const HostEvent& e) { return e.lparam == kNewcomer; }));
    EXPECT_STREQ(late->get_employee(kNewcomer, false)->get_real_name()->c_str(), L"real 21");
}

}  // namespace
