// The enterprise facade of svcbridge.dll in the signed-in bridge fixture, against the loopback
// enterprise service: what reaches the service, the duplicate checks, and the handlers' events.
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

#include "bridge_sign_in.h"
#include "hang_guard.h"
#include "interface/event_ids.h"
#include "interface/pub/enter_op_result.h"
#include "interface/pub/iiment.h"

namespace {

using namespace std::chrono_literals;
using bridge_test::BridgeFixture;

namespace ev = qel::kx::events;

// The answers to the sign-in's own requests: its configuration, and its groups and own
// information, which this fixture's service refuses and the bridge asks again seconds later.
// They come whenever they do (a loaded machine: in the middle of a table) and are none of
// these operations'.
bool answersTheSignIn(int32_t id) {
    return id == 24177 || id == ev::EVT_GET_USER_GROUPS_SUCCESS || id == ev::EVT_GET_USER_GROUPS_FAILED ||
           id == ev::WM_GLB_SVCBRIDGE_GET_MY_INFO_SUCCESS || id == ev::EVT_GET_MY_INFO_FAILED;
}

class EntRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(signedIn.signedIn);
        ASSERT_NE(ent, nullptr);
    }
    std::vector<loopback::StoredCall> callsOf(const std::string& method) {
        return bridge.store().calls_of(method);
    }
    // The events posted while `action` ran and its request's handler ran. A handler posts after
    // the request left the table, so its return is waited for, not its completion line: then
    // none of its events lands among a later call's.
    std::vector<int32_t> eventsOf(const std::function<uint32_t()>& action, uint32_t* id = nullptr) {
        const size_t before = bridge.host().events().size();
        const uint32_t reqid = action();
        if (id) *id = reqid;
        EXPECT_NE(reqid, 0u);
        EXPECT_TRUE(bridge.wait_for_handler_return(reqid));
        std::vector<int32_t> found;
        const auto events = bridge.host().events();
        for (size_t i = before; i < events.size(); ++i)
            if (!answersTheSignIn(events[i].id)) found.push_back(events[i].id);
        return found;
    }
    int duplicateLines() { return bridge.host().log().count(L"already exists in the request list"); }
    // True once more than `seen` events `id` have come (an earlier pass of the program left its
    // own); false after a generous bound.
    bool moreEventsThan(int32_t id, size_t seen) {
        const auto deadline = std::chrono::steady_clock::now() + hang_guard::limit(10s);
        while (bridge.host().events(id).size() <= seen) {
            if (std::chrono::steady_clock::now() >= deadline) return false;
            std::this_thread::sleep_for(2ms);
        }
        return true;
    }

    bridge_test::SignedInBridge& signedIn = bridge_test::SignedIn();
    BridgeFixture& bridge = signedIn.bridge;
    qel::pub::IImEnt* ent = bridge.facade<qel::pub::IImEnt>(L"IImEnt");
};

// One row per asynchronous operation: the method and arguments the
// service receives, and the events the handler posts for the loopback's answer (its store holds
// no enterprise 5, so the reads that need one answer 404; the fake global data caches no
// enterprise, so the trees fail and the option-1 download posts nothing).
TEST_F(EntRoundTrip, EachOperationReachesItsServiceMethodWithItsArgumentsAndPostsItsEvents) {
    struct Row {
        const char* method;
        std::function<uint32_t(qel::pub::IImEnt&)> call;
        const char* arguments;
        std::vector<int32_t> events;
        // An event the handler's follow-up request brings, waited for before the next row.
        int32_t followUp = 0;
    };
    const Row rows[] = {
        {"getEnterInfo", [](auto& e) { return e.GetEnterInfo(5); }, "enterId=5", {}},
        {"getEnterPublicInfo", [](auto& e) { return e.GetEnterPublicInfo(5); }, "enterId=5", {}},
        {"downloadEnterFileSearch", [](auto& e) { return e.GetEnterFull(5, 1); }, "enterId=5", {}},
        {"applyUserJoinEnter",
         [](auto& e) { return e.ApplyUserJoinEnter(5, L"let me in"); },
         "enterId=5,applicationContent=let me in",
         {}},
        {"acceptEnterInvite",
         [](auto& e) { return e.AcceptEnterInvite(5, 7, L"inv"); },
         "enterId=5,reqUserNumber=7,invitationCode=inv",
         {24274}},
        {"acceptUserJoin",
         [](auto& e) { return e.AcceptUserJoin(7, L"app", 5); },
         "reqUserNumber=7,applyCode=app,enterId=5",
         {24272}},
        {"getUserEnters", [](auto& e) { return e.GetUserEnters(true); }, "caller=10086", {24181}},
        {"getMutualEnterprise",
         [](auto& e) { return e.GetMutualEnterprise(7); },
         "reqUserNumber=7,caller=10086",
         {24367}},
        {"downloadEnterFileSearch",
         [](auto& e) { return e.GetDepartmentTree(5, L"0"); },
         "enterId=5",
         {24355}},
        {"getDepartmentInfo",
         [](auto& e) { return e.GetDepartmentInfo(5, L"d1"); },
         "enterId=5,deptId=d1,containChilds=0",
         {}},
        {"getEnterUserInfo",
         [](auto& e) { return e.GetEnterUserInfo(5, 7); },
         "enterId=5,reqUserNumber=7",
         {}},
        {"getEnterUserInfos",
         [](auto& e) {
             return e.GetEnterUserInfos(5, {5, 7});
         },
         "enterId=5,userNumbers=5 7",
         {}},
        {"setMasterEnter", [](auto& e) { return e.SetMasterEnter(5); }, "enterId=5,caller=10086", {}},
        {"canCreateEnter", [](auto& e) { return e.CanCreateEnter(); }, "", {24294}},
        {"createEnter",
         [](auto& e) { return e.CreateEnter(L"Acme", L"A", 3, L"https://acme"); },
         "enterName=Acme,shortName=A,industryId=3,website=https://acme",
         {24295},
         24179},
        {"getDeptMembers", [](auto& e) { return e.GetDeptMembers(5, L"d1"); }, "enterId=5,deptId=d1", {}},
        {"getDeptMemberInfo",
         [](auto& e) { return e.GetDeptMemberInfo(5, L"d1", 7); },
         "enterId=5,deptId=d1,reqUserNumber=7",
         {}},
        {"getDeptMemberInfos",
         [](auto& e) {
             return e.GetDeptMemberInfos(5, L"d1", {7, 8});
         },
         "enterId=5,deptId=d1,userNumbers=7;8",
         {}},
    };
    for (const Row& row : rows) {
        const size_t before = callsOf(row.method).size();
        const size_t followUps = row.followUp ? bridge.host().events(row.followUp).size() : 0;
        std::vector<int32_t> posted = eventsOf([&] { return row.call(*ent); });
        // The follow-up's answer may come before the handler is seen to return.
        std::erase(posted, row.followUp);
        EXPECT_EQ(posted, row.events) << row.method << " " << row.arguments;
        if (row.followUp) {
            EXPECT_TRUE(moreEventsThan(row.followUp, followUps)) << row.method;
        }
        const auto calls = callsOf(row.method);
        ASSERT_EQ(calls.size(), before + 1) << row.method << " " << row.arguments;
        EXPECT_EQ(calls.back().arguments, row.arguments) << row.method;
    }
}

// While the service holds its answers, which equal calls the bridge folds into the open request
// (its "already exists" line) and which reach the SDK again.
TEST_F(EntRoundTrip, TheDuplicateCheckFoldsEqualOpenRequestsOnly) {
    struct Row {
        const char* what;
        std::function<uint32_t(qel::pub::IImEnt&)> first, second;
        bool folded;
    };
    const Row rows[] = {
        {"GetEnterFull twice", [](auto& e) { return e.GetEnterFull(6, 1); },
         [](auto& e) { return e.GetEnterFull(6, 1); }, false},
        {"GetUserEnters true then false", [](auto& e) { return e.GetUserEnters(true); },
         [](auto& e) { return e.GetUserEnters(false); }, false},
        {"GetUserEnters true twice", [](auto& e) { return e.GetUserEnters(true); },
         [](auto& e) { return e.GetUserEnters(true); }, true},
        {"GetEnterUserInfos {5, 7} twice",
         [](auto& e) {
             return e.GetEnterUserInfos(6, {5, 7});
         },
         [](auto& e) {
             return e.GetEnterUserInfos(6, {5, 7});
         },
         true},
        {"GetEnterUserInfos {5, 7} then {7, 5}",
         [](auto& e) {
             return e.GetEnterUserInfos(6, {5, 7});
         },
         [](auto& e) {
             return e.GetEnterUserInfos(6, {7, 5});
         },
         false},
        {"CanCreateEnter twice", [](auto& e) { return e.CanCreateEnter(); },
         [](auto& e) { return e.CanCreateEnter(); }, true},
    };
    for (const Row& row : rows) {
        bridge.rpc().set_reply_delay(loopback::kHeldReplies);
        const int linesBefore = duplicateLines();
        const uint32_t first = row.first(*ent);
        const uint32_t second = row.second(*ent);
        ASSERT_NE(first, 0u) << row.what;
        EXPECT_EQ(duplicateLines() - linesBefore, row.folded ? 1 : 0) << row.what;
        if (row.folded) {
            EXPECT_EQ(second, first) << row.what;
        }
        bridge.rpc().set_reply_delay(0ms);
        // The handlers post after their completion lines: once they have returned, nothing of
        // the row lands among a later case's events.
        EXPECT_TRUE(bridge.wait_for_handler_return(first)) << row.what;
        EXPECT_TRUE(bridge.wait_for_handler_return(second)) << row.what;
    }
}

TEST_F(EntRoundTrip, ACardSendsTheCallsEnterpriseAndItsSixTextsAsTheyWereAtTheCall) {
    qel::pub::IPubEnterUserInfo* card = nullptr;
    ASSERT_TRUE(ent->CreateEnterUserInfo(&card));
    const auto lastEdit = [&] { return callsOf("editEnterUserInfo").back().arguments; };

    // A new card: six empty texts; the card's own enterprise is not what is sent.
    card->enterId = 99;
    EXPECT_EQ(eventsOf([&] { return ent->EditEnterUserInfo(5, card); }), (std::vector<int32_t>{24251}));
    const std::string empty = lastEdit();
    EXPECT_EQ(empty.rfind("enterId=5,card.enterId=5,", 0), 0u) << empty;
    EXPECT_NE(empty.find(",staffid=,officePhone=,officePhoneExt=,fax=,email=,mobile=,"), std::string::npos)
        << empty;

    card->staffid->assign(L"S-1");
    card->officePhone->assign(L"010");
    card->officePhoneExt->assign(L"22");
    card->fax->assign(L"011");
    card->email->assign(L"a@acme");
    card->mobile->assign(L"139");
    bridge.rpc().set_reply_delay(loopback::kHeldReplies);
    const int linesBefore = duplicateLines();
    const size_t editsBefore = callsOf("editEnterUserInfo").size();
    const uint32_t first = ent->EditEnterUserInfo(5, card);
    // Changed after the call: the request in flight keeps what was read.
    card->mobile->assign(L"138");
    const uint32_t changed = ent->EditEnterUserInfo(5, card);
    card->mobile->assign(L"139");
    const uint32_t equal = ent->EditEnterUserInfo(5, card);
    EXPECT_EQ(equal, first);
    EXPECT_NE(changed, first);
    EXPECT_EQ(duplicateLines() - linesBefore, 1);
    bridge.rpc().set_reply_delay(0ms);
    ASSERT_TRUE(bridge.wait_for_completion(first));
    ASSERT_TRUE(bridge.wait_for_completion(changed));
    const auto edits = callsOf("editEnterUserInfo");
    ASSERT_EQ(edits.size(), editsBefore + 2);
    std::vector<std::string> sent = {edits[editsBefore].arguments, edits[editsBefore + 1].arguments};
    std::sort(sent.begin(), sent.end());
    const std::string texts = ",staffid=S-1,officePhone=010,officePhoneExt=22,fax=011,email=a@acme,mobile=";
    EXPECT_NE(sent[0].find(texts + "138,"), std::string::npos) << sent[0];
    EXPECT_NE(sent[1].find(texts + "139,"), std::string::npos) << sent[1];
    card->release();
}

TEST_F(EntRoundTrip, ARefusedInvitationAnswersWithTheOperationResultOfTheService) {
    bridge.store().refuse("acceptEnterInvite", {403, "not invited"});
    const size_t before = bridge.host().events(24274).size();
    uint32_t id = 0;
    eventsOf([&] { return ent->AcceptEnterInvite(8, 10086, L"stale"); }, &id);
    bridge.store().allow("acceptEnterInvite");
    const auto answers = bridge.host().events(24274);
    ASSERT_EQ(answers.size(), before + 1);
    const auto& answer = answers.back();
    EXPECT_EQ(answer.wparam, 403);
    ASSERT_NE(answer.obj1, nullptr);
    auto* result = static_cast<qel::pub::IPubEnterOpResult*>(answer.obj1.get());
    EXPECT_EQ(answer.lparam, reinterpret_cast<intptr_t>(result));
    EXPECT_EQ(result->enterId, 8u);
    EXPECT_EQ(result->userNumber, 10086u);
    EXPECT_STREQ(result->firstText->c_str(), L"");
    EXPECT_STREQ(result->secondText->c_str(), L"");
    EXPECT_STREQ(result->message->c_str(), L"not invited");
}

TEST_F(EntRoundTrip, InviteesPairAccountsAndNamesByIndexAndUnequalListsSendNothing) {
    const size_t before = callsOf("inviteUsersJoinEnter").size();
    const std::wstring unequal = L"2 accounts but 1 user names, nothing sent";
    const int unequalBefore = bridge.host().log().count(unequal);
    EXPECT_TRUE(eventsOf(
                    [&] {
                        return ent->InviteUsersJoinEnter({L"a@x", L"b@x"}, {L"Ann", L"Bob"}, 5, L"d1");
                    })
                    .empty());
    EXPECT_TRUE(eventsOf([&] { return ent->InviteUsersJoinEnter({}, {}, 5, L"d2"); }).empty());
    EXPECT_EQ(ent->InviteUsersJoinEnter({L"a@x", L"b@x"}, {L"Ann"}, 5, L"d3"), 0u);
    EXPECT_EQ(bridge.host().log().count(unequal) - unequalBefore, 1);

    const auto calls = callsOf("inviteUsersJoinEnter");
    ASSERT_EQ(calls.size(), before + 2);
    EXPECT_EQ(calls[before].arguments, "accounts=a@x;b@x,userNames=Ann;Bob,enterId=5,deptId=d1");
    EXPECT_EQ(calls[before + 1].arguments, "accounts=,userNames=,enterId=5,deptId=d2");
}

TEST_F(EntRoundTrip, TheLocalReadsAnswerOnTheCallersThreadAndFileNothing) {
    const int linesBefore = duplicateLines();
    EXPECT_FALSE(ent->IsEnterExistsUser(5, 7));
    EXPECT_FALSE(ent->IsDepartmentExistsUser(5, L"d1", 7));
    EXPECT_NE(ent->GetParentDepartmentsBlock(5, L"d1"), nullptr);
    EXPECT_NE(ent->GetUserDepartmentsBlock(5, 7), nullptr);
    const auto info = ent->GetEnterInfoBlock(5);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(duplicateLines(), linesBefore);
}

}  // namespace
