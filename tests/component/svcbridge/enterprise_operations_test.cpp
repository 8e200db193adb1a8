// Membership operation answers over the real global data: the operation results, enterprise
// creation, the master enterprise and the user's own card.
#include <gtest/gtest.h>

#include "enterprise_fixture.h"
#include "interface/event_ids.h"
#include "interface/pub/enter_op_result.h"
#include "svcbridge/enterprise_service_handler.h"

namespace enterprise_test {
namespace {

using Handler = qel::pub::EnterpriseServiceHandler;
using parlo::service::result::BaseResult;
using qel::pub::MakeParamList;
namespace ev = qel::kx::events;

class EnterpriseOperations : public EnterpriseHandlers {};

TEST_F(EnterpriseOperations, TheFamilyOfFourCarriesTheRequestsIdsAndTheMessageWhateverTheCode) {
    // Filed with each request, yet expected nowhere in the outcome: both of its text fields must
    // come out empty.
    const std::wstring code = L"c0de";
    struct Case {
        void (*handler)(uint32_t, std::shared_ptr<BaseResult>);
        const char* name;
        qel::pub::ParamList params;
        int32_t event;
    };
    // The parameter order differs within the family. The invite requests file the enterprise
    // first, (7, 31, code), and the join requests file it last, (31, code, 7). All four expect
    // enterId 7 and userNumber 31, so a handler that read the ids in the other pair's order would
    // fail here.
    const Case cases[] = {
        {Handler::OnAcceptEnterInvite, "parlo::service::Enterprise::AcceptEnterInvite",
         MakeParamList(uint32_t{7}, uint32_t{31}, code), ev::EVT_ACCEPT_ENT_INVITE_RESULT},
        {Handler::OnRefuseEnterInvite, "parlo::service::Enterprise::RefuseEnterInvite",
         MakeParamList(uint32_t{7}, uint32_t{31}, code, true, std::wstring(L"no")),
         ev::EVT_REFUSE_ENT_INVITE_RESULT},
        {Handler::OnAcceptUserJoin, "parlo::service::Enterprise::AcceptUserJoin",
         MakeParamList(uint32_t{31}, code, uint32_t{7}), ev::EVT_ACCEPT_ENT_JOIN_RESULT},
        {Handler::OnRefuseUserJoin, "parlo::service::Enterprise::RefuseUserJoin",
         MakeParamList(uint32_t{31}, code, uint32_t{7}, false, std::wstring(L"no")),
         ev::EVT_REFUSE_ENT_JOIN_RESULT},
    };
    for (const Case& c : cases) {
        // A success, a refusal and a network failure for each handler, twelve answers in all. The
        // parameters are copied for each one, so every round files a full set.
        for (const int32_t result : {200, 403, 60100}) {
            clearPosted();
            answer(c.handler, c.name, c.params, coded<BaseResult>(result, L"the service's word"));
            const auto events = posted();
            ASSERT_EQ(events.size(), 1u) << c.name;
            EXPECT_EQ(events[0].id, c.event);
            EXPECT_EQ(events[0].wparam, result);
            // The outcome arrives twice, as obj1 and as its address in lparam. Nothing in the
            // pointer tells its type; the cast rests on the event id checked above.
            auto* outcome = static_cast<qel::pub::IPubEnterOpResult*>(events[0].obj1);
            ASSERT_NE(outcome, nullptr);
            EXPECT_EQ(events[0].lparam, reinterpret_cast<intptr_t>(outcome));
            EXPECT_EQ(outcome->enterId, 7u) << c.name;
            EXPECT_EQ(outcome->userNumber, 31u) << c.name;
            EXPECT_STREQ(outcome->firstText->c_str(), L"");
            EXPECT_STREQ(outcome->secondText->c_str(), L"");
            // Network failures carry the completion's own text.
            EXPECT_STREQ(outcome->message->c_str(), result == 60100 ? L"网络异常" : L"the service's word")
                << c.name;
        }
    }
}

TEST_F(EnterpriseOperations, CreationRightsFollowTheCode) {
    struct Case {
        bool flagBefore;
        int32_t code;
        bool flagAfter;
        std::vector<bool> valuesSet;
    };
    // Code 200 turns the flag on and 500 turns it off, while 1205 leaves it as it was and calls
    // set_auth_value(true). It takes both 1205 rows to show that: with the true row alone, a
    // handler that set the flag would pass as well.
    const Case cases[] = {
        {false, 200, true, {}},
        {true, 1205, true, {true}},
        {false, 1205, false, {true}},
        {true, 500, false, {}},
    };
    for (const Case& c : cases) {
        authority_->set_auth_flag(c.flagBefore);
        authority_->values.clear();
        clearPosted();
        answer(Handler::OnCanCreateEnter, "parlo::service::Enterprise::CanCreateEnter", {},
               coded<BaseResult>(c.code, L"limit"));
        // The getter returns a number, so it is compared with 0 before it meets the expected bool.
        EXPECT_EQ(authority_->get_auth_flag() != 0, c.flagAfter) << c.code;
        // An empty list means set_auth_value was not called at all, for 200 and for 500.
        EXPECT_EQ(authority_->values, c.valuesSet) << c.code;
        const auto events = posted();
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].id, ev::EVT_CAN_CREATE_ENT_RESULT);
        EXPECT_EQ(events[0].wparam, c.code);
        // The message travels in obj2 with its address in lparam, on success as on failure.
        ASSERT_NE(events[0].obj2, nullptr);
        EXPECT_EQ(events[0].lparam, reinterpret_cast<intptr_t>(events[0].obj2));
        EXPECT_STREQ(static_cast<qel::kx::istr*>(events[0].obj2)->c_str(), L"limit");
    }
}

TEST_F(EnterpriseOperations, ACreatedEnterpriseIsFetchedAndAFailedOneCarriesTheMessage) {
    auto created = coded<Handler::CreateEnterResult>(200);
    // The new id exists only in the result, as the filed parameters hold names and an
    // industry-like number but no enterprise id; the fetch below has to take 42 from here.
    created->enterId = 42;
    const auto params =
        MakeParamList(std::wstring(L"Acme"), std::wstring(L"A"), uint32_t{3}, std::wstring(L"w"));
    answer(Handler::OnCreateEnter, "parlo::service::Enterprise::CreateEnter", params, created);
    answer(Handler::OnCreateEnter, "parlo::service::Enterprise::CreateEnter", params,
           coded<Handler::CreateEnterResult>(409, L"taken"));
    // Two answers, one fetch: the refused creation asks for nothing.
    EXPECT_EQ(fetches.take(), (std::vector<std::wstring>{L"GetEnterInfo(42)"}));
    const auto events = posted();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].id, ev::EVT_CREATE_ENT_SUCCESS);
    // The meaning of wparam depends on the event: the new enterprise's id, 42, after a success and
    // the result code, 409, after a failure.
    EXPECT_EQ(events[0].wparam, 42);
    EXPECT_EQ(events[1].id, ev::EVT_CREATE_ENT_FAILED);
    EXPECT_EQ(events[1].wparam, 409);
    EXPECT_STREQ(static_cast<qel::kx::istr*>(events[1].obj2)->c_str(), L"taken");
}

TEST_F(EnterpriseOperations, OnlyASucceededMasterChoiceIsStoredAndAnnounced) {
    // A starting value other than 0 and 8, so that a master left alone and a master overwritten
    // can be told apart.
    directory()->set_master_ent(3);
    answer(Handler::OnSetMasterEnter, "parlo::service::Enterprise::SetMasterEnter",
           MakeParamList(uint32_t{8}), coded<BaseResult>(500));
    EXPECT_EQ(directory()->get_master_ent(), 3);
    EXPECT_TRUE(posted().empty());
    answer(Handler::OnSetMasterEnter, "parlo::service::Enterprise::SetMasterEnter",
           MakeParamList(uint32_t{8}), coded<BaseResult>(200));
    // The test puts just a code into the result, so 8 can only have come from the filed
    // parameters.
    EXPECT_EQ(directory()->get_master_ent(), 8);
    const auto events = posted();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, ev::type_data);
    EXPECT_EQ(events[0].id, ev::EVT_MASTER_ENT_CHANGED);
    EXPECT_EQ(events[0].wparam, 8);
}

TEST_F(EnterpriseOperations, AnEditedCardIsFetchedAgainAndAFailureNamesTheEnterprise) {
    // Of these parameters the checks below rely on the enterprise id, 5, alone.
    const auto params = MakeParamList(uint32_t{5}, std::wstring(L"S"), std::wstring(), std::wstring(),
                                      std::wstring(), std::wstring(), std::wstring());
    answer(Handler::OnEditEnterUserInfo, "parlo::service::Enterprise::EditEnterUserInfo", params,
           coded<BaseResult>(200));
    answer(Handler::OnEditEnterUserInfo, "parlo::service::Enterprise::EditEnterUserInfo", params,
           coded<BaseResult>(403, L"denied"));
    // The user in the request, 1001, is not among the parameters; it is the signed-in number that
    // SetUp stored. The failed edit adds no second request.
    EXPECT_EQ(fetches.take(), (std::vector<std::wstring>{L"GetEnterUserInfo(5,1001)"}));
    const auto events = posted();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].id, ev::EVT_EDIT_ENT_USER_INFO_SUCCESS);
    EXPECT_EQ(events[0].wparam, 5);
    EXPECT_EQ(events[1].id, ev::EVT_EDIT_ENT_USER_INFO_FAILED);
    // Unlike a failed creation, a failed edit puts the enterprise in wparam, so 403 does not
    // appear there and the message in obj2 gives the reason.
    EXPECT_EQ(events[1].wparam, 5);
    EXPECT_STREQ(static_cast<qel::kx::istr*>(events[1].obj2)->c_str(), L"denied");
}

}  // namespace
}  // namespace enterprise_test
