// Department and member reads over the real directory: which answers are stored, under which
// ids, and what is announced.
#include <gtest/gtest.h>

#include "enterprise_fixture.h"
#include "interface/event_ids.h"
#include "svcbridge/enterprise_service_handler.h"

namespace enterprise_test {
namespace {

using CardsHandler = qel::pub::EnterpriseServiceHandler;
using parlo::types::EnterUserInfo;
using qel::pub::MakeParamList;
namespace ev = qel::kx::events;
// The expected log text in the first test spells this id out as retEntId=4, so changing the value
// means changing that string too.
constexpr uint32_t kCardsEnt = 4;

// Only the ids, the name and the staff number vary: user 5 gets staffid "S5". The phone texts are
// the same for every card, and the first test expects to read them back from the directory.
EnterUserInfo card(uint32_t ent, uint32_t user, const std::wstring& name) {
    EnterUserInfo info;
    info.enterId = ent;
    info.userNumber = user;
    info.realName = name;
    info.staffid = L"S" + std::to_wstring(user);
    info.mobile = L"139";
    info.officePhone = L"010";
    info.officePhoneExt = L"22";
    info.email = L"a@b";
    info.identity = parlo::types::BuddyIdentity::BUDDY_IDENTITY_STAFF;
    return info;
}

// The requested ids travel in the parameter list and the answered ids in the result record, so a
// test can make the two disagree and see which one the handler follows.
class MemberCards : public EnterpriseHandlers {
protected:
    // `ent` and `user` are what was asked for; `info` may name others. The result code is 200
    // either way, so a rejection can only come from comparing the ids.
    void oneCard(uint32_t ent, uint32_t user, const EnterUserInfo& info) {
        auto result = coded<CardsHandler::EnterUserInfoResult>(200);
        result->result = info;
        answer(CardsHandler::OnGetEnterUserInfo, "parlo::service::Enterprise::GetEnterUserInfo",
               MakeParamList(ent, user), result);
    }
};

TEST_F(MemberCards, ACardForAnotherEnterpriseOrUserIsNeitherStoredNorPosted) {
    qel::glb::ienterprise_info* company = enterprise(kCardsEnt);
    // Right enterprise, wrong user: 5 was asked for and 6 is answered. The next call is the
    // reverse, the right user under enterprise 9.
    oneCard(kCardsEnt, 5, card(kCardsEnt, 6, L"Six"));
    oneCard(kCardsEnt, 5, card(9, 5, L"Five elsewhere"));
    EXPECT_FALSE(company->has_employee(5));
    EXPECT_FALSE(company->has_employee(6));
    EXPECT_TRUE(posted().empty());
    // The line reports the ids found in the record, not the requested ones. The count is 1 because
    // the second mismatch carries enterprise 9 and user 5, which this text does not match.
    EXPECT_EQ(logged(L"result data invalid, retEntId=4, retUserNumber=6"), 1);

    // The matching card: the employee is created without a membership and filled.
    oneCard(kCardsEnt, 5, card(kCardsEnt, 5, L"Five"));
    qel::glb::iemployee_info* five = company->get_employee(5, false);
    ASSERT_NE(five, nullptr);
    EXPECT_STREQ(five->get_real_name()->c_str(), L"Five");
    EXPECT_STREQ(five->get_staffid()->c_str(), L"S5");
    EXPECT_STREQ(five->get_tel_office()->c_str(), L"010");
    // The extension is read back through get_tel_fix: officePhoneExt "22" arrives here, while
    // officePhone "010" is what get_tel_office returns.
    EXPECT_STREQ(five->get_tel_fix()->c_str(), L"22");
    EXPECT_EQ(five->memberships->data()->size(), 0u);
    const auto events = posted();
    // The posted events were not cleared since the two mismatches, so this count also relies on
    // those having posted nothing.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, ev::EVT_GET_ENT_USER_INFO_RESULT);
    EXPECT_EQ(events[0].wparam, static_cast<intptr_t>(kCardsEnt));
    EXPECT_EQ(events[0].lparam, 5);
}

TEST_F(MemberCards, SeveralCardsAreAllCachedBeforeOneEventPerCardInListOrder) {
    qel::glb::ienterprise_info* company = enterprise(kCardsEnt);
    int cachedAtEachEvent = 0;
    onPost([&](const PostedEvent&) {
        // Adds 1 only if all three employees exist when the event is posted. Storing and posting
        // card by card would give 0 + 0 + 1 = 1 instead of the 3 expected below.
        cachedAtEachEvent += company->has_employee(1) && company->has_employee(2) && company->has_employee(3);
    });
    auto result = coded<CardsHandler::EnterUserInfosResult>(200);
    // The order 3, 1, 2 is deliberately unsorted, so events sent in ascending user order would
    // fail the checks below.
    result->result = {card(kCardsEnt, 3, L"Three"), card(kCardsEnt, 1, L"One"), card(kCardsEnt, 2, L"Two")};
    answer(CardsHandler::OnGetEnterUserInfos, "parlo::service::Enterprise::GetEnterUserInfos",
           MakeParamList(kCardsEnt, std::list<uint32_t>{3, 1, 2}), result);
    const auto events = posted();
    ASSERT_EQ(events.size(), 3u);
    const uint32_t order[] = {3, 1, 2};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(events[i].id, ev::EVT_GET_ENT_USER_INFO_RESULT);
        EXPECT_EQ(events[i].wparam, static_cast<intptr_t>(kCardsEnt));
        EXPECT_EQ(events[i].lparam, static_cast<intptr_t>(order[i]));
        // The answer was one list result, yet each event carries a single-card record with the
        // result code 200 copied into it.
        const auto* entry = events[i].recordAs<CardsHandler::EnterUserInfoResult>();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->result.userNumber, order[i]);
        EXPECT_EQ(entry->resultcode, 200);
        EXPECT_TRUE(company->has_employee(order[i]));
    }
    EXPECT_NE(events[0].record, events[1].record);
    EXPECT_EQ(cachedAtEachEvent, 3);
    // The callback holds references to this test's locals, so it is removed before they go out of
    // scope.
    onPost(nullptr);

    // An empty list is only logged.
    clearPosted();
    answer(CardsHandler::OnGetEnterUserInfos, "parlo::service::Enterprise::GetEnterUserInfos",
           MakeParamList(kCardsEnt, std::list<uint32_t>{}), coded<CardsHandler::EnterUserInfosResult>(200));
    EXPECT_TRUE(posted().empty());
}

TEST_F(MemberCards, ADepartmentIsFiledUnderTheRequestedIdBelowTheParentItsRecordNames) {
    qel::glb::ienterprise_info* company = enterprise(kCardsEnt);
    // Department "0" must be cached first, since it is the parent that the first record names.
    company->add_dep(L"0", nullptr, nullptr);
    // `asked` goes into the request and `recordId` into the answer, which lets the two ids differ.
    auto department = [this](const std::wstring& asked, const std::wstring& recordId,
                             const std::wstring& parent) {
        auto result = coded<CardsHandler::DepartmentInfoResult>(200);
        result->result.deptId = recordId;
        result->result.parentId = parent;
        result->result.deptName = L"Sales";
        result->result.sortNo = 4;
        answer(CardsHandler::OnGetDepartmentInfo, "parlo::service::Enterprise::GetDepartmentInfo",
               MakeParamList(kCardsEnt, asked), result);
    };
    // Asked for "5", answered as "55": the lookups below find "5" and nothing under "55".
    department(L"5", L"55", L"0");
    qel::glb::idepart_info* five = company->get_dep_info(L"5", false);
    ASSERT_NE(five, nullptr);
    EXPECT_STREQ(five->get_name(), L"Sales");
    EXPECT_STREQ(five->get_parent_id(), L"0");
    EXPECT_EQ(five->get_orders(), 4);
    EXPECT_EQ(company->get_dep_info(L"55", false), nullptr);

    // A parent that is not cached: nothing is added, the answer is still announced.
    department(L"7", L"7", L"3");
    EXPECT_EQ(company->get_dep_info(L"7", false), nullptr);
    const auto events = posted();
    ASSERT_EQ(events.size(), 2u);
    // Index 1 is the answer for "7"; index 0 belongs to "5", as nothing was cleared in between.
    EXPECT_EQ(events[1].id, ev::EVT_GET_DEPARTMENT_INFO_RESULT);
    EXPECT_EQ(events[1].wparam, static_cast<intptr_t>(kCardsEnt));
    EXPECT_EQ(textOf(events[1].obj1), L"7");
    EXPECT_NE(events[1].record, nullptr);
}

TEST_F(MemberCards, MembershipsNeedTheirDepartmentAndAValidRecord) {
    qel::glb::ienterprise_info* company = enterprise(kCardsEnt);
    company->add_dep(L"0", nullptr, nullptr);
    parlo::types::DeptMemberInfo member;
    member.enterId = kCardsEnt;
    member.deptId = L"0";
    member.userNumber = 9;
    member.sortNo = 6;
    member.position = L"Boss";

    auto members = coded<CardsHandler::DeptMemberInfosResult>(200);
    members->result = {member};
    answer(CardsHandler::OnGetDeptMembers, "parlo::service::Enterprise::GetDeptMembers",
           MakeParamList(kCardsEnt, std::wstring(L"0")), members);
    EXPECT_EQ(company->get_member_position(9, L"0"), L"Boss");
    // The same request answered with an empty member list. The two answers together leave one
    // event, whose obj1 holds the department id.
    answer(CardsHandler::OnGetDeptMembers, "parlo::service::Enterprise::GetDeptMembers",
           MakeParamList(kCardsEnt, std::wstring(L"0")), coded<CardsHandler::DeptMemberInfosResult>(200));
    ASSERT_EQ(posted().size(), 1u);
    EXPECT_EQ(textOf(posted()[0].obj1), L"0");

    // One membership: filed under the requested user; a record without a user is dropped.
    clearPosted();
    auto one = coded<CardsHandler::DeptMemberInfoResult>(200);
    one->result = member;
    // The request names user 12 while the record still says 9. The position is then found under
    // 12.
    answer(CardsHandler::OnGetDeptMemberInfo, "parlo::service::Enterprise::GetDeptMemberInfo",
           MakeParamList(kCardsEnt, std::wstring(L"0"), uint32_t{12}), one);
    EXPECT_EQ(company->get_member_position(12, L"0"), L"Boss");
    auto invalid = coded<CardsHandler::DeptMemberInfoResult>(200);
    invalid->result = member;
    // Only this copy loses its user number; `member` and the earlier result keep 9.
    invalid->result.userNumber = 0;
    answer(CardsHandler::OnGetDeptMemberInfo, "parlo::service::Enterprise::GetDeptMemberInfo",
           MakeParamList(kCardsEnt, std::wstring(L"0"), uint32_t{13}), invalid);
    EXPECT_FALSE(company->has_employee(13));
    const auto events = posted();
    // Two answers, one event. Its wparam is 0, whereas the card events above carry the enterprise
    // id there.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, ev::EVT_GET_DEPT_MEMBER_INFO_RESULT);
    EXPECT_EQ(events[0].wparam, 0);
}

}  // namespace
}  // namespace enterprise_test
