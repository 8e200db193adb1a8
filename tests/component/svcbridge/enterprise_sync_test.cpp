// Pushed directory changes over the real directory: what each change does to the cache, what it
// asks for again and what it announces.
#include <gtest/gtest.h>

#include "enterprise_fixture.h"
#include "interface/event_ids.h"
#include "svcbridge/enterprise_sync_handle.h"

namespace enterprise_test {
namespace {

using parlo::types::DepartmentInfo;
using parlo::types::DeptMemberInfo;
namespace ev = qel::kx::events;

// The record itself names enterprise 4, matching the enterprise number the tests pass next to it.
// The fixed position "Dev" gives a cached membership a text the tests can look for.
DeptMemberInfo membership(const std::wstring& dept, uint32_t user, uint32_t sort = 0) {
    DeptMemberInfo member;
    member.enterId = 4;
    member.deptId = dept;
    member.userNumber = user;
    member.sortNo = sort;
    member.position = L"Dev";
    return member;
}

// The plain numbers of a posted event. Payload objects are left out because their addresses differ
// from run to run. The defaulted equality lets a whole vector be compared at once, which checks
// the count and the order of the events too.
struct Seen {
    int32_t type, id;
    intptr_t wparam, lparam;
    bool operator==(const Seen&) const = default;
};

class EnterpriseChanges : public EnterpriseHandlers {
protected:
    // Reads the events without clearing them, so a test with a second stage calls clearPosted()
    // first or sees the earlier events again.
    std::vector<Seen> seen() {
        std::vector<Seen> events;
        for (const PostedEvent& event : posted())
            events.push_back({event.type, event.id, event.wparam, event.lparam});
        return events;
    }
    qel::pub::EnterpriseSyncHandle handle;
};

TEST_F(EnterpriseChanges, TheSignedInUserLeavingDropsTheEnterpriseOtherMembersLeaveOneByOne) {
    qel::glb::ienterprise_info* company = enterprise(4);
    company->add_emp(17, nullptr, 0, 0, L"", nullptr);
    // The signed-in user stands first in the list, so the enterprise is already gone when 17's
    // turn comes. The walk still goes on: the removal of enterprise 4 is announced first, then
    // member 17 with the enterprise as wparam and the user as lparam.
    handle.OnEnterMemberRemove(4, {kSelf, 17});
    EXPECT_EQ(directory()->get_ent(4, false), nullptr);
    EXPECT_EQ(seen(),
              (std::vector<Seen>{{3, ev::EVT_ENT_REMOVED, 4, 0}, {3, ev::EVT_ENT_MEMBER_REMOVED, 4, 17}}));

    clearPosted();
    qel::glb::ienterprise_info* other = enterprise(5);
    other->add_emp(18, nullptr, 0, 0, L"", nullptr);
    other->add_emp(19, nullptr, 0, 0, L"", nullptr);
    // The signed-in user is not in this list, so enterprise 5 stays cached and loses 18 alone.
    // Employee 19 is there to show that members not listed are kept.
    handle.OnEnterMemberRemove(5, {18});
    EXPECT_FALSE(other->has_employee(18));
    EXPECT_TRUE(other->has_employee(19));
    EXPECT_EQ(seen(), (std::vector<Seen>{{3, ev::EVT_ENT_MEMBER_REMOVED, 5, 18}}));
}

TEST_F(EnterpriseChanges, JoiningMembersAreFetchedAndOnlyOthersAreAnnounced) {
    // The signed-in user's own joining asks for the enterprise and posts no event; user 21 is
    // asked for as a user and announced.
    handle.OnEnterMemberAdd(4, {kSelf, 21});
    EXPECT_EQ(fetches.take(), (std::vector<std::wstring>{L"GetEnterInfo(4)", L"GetEnterUserInfo(4,21)"}));
    EXPECT_EQ(seen(), (std::vector<Seen>{{0, ev::EVT_ENT_MEMBER_ADDED, 4, 21}}));

    // Two users go out as one list request, while the single user further down uses the request
    // for one user. The log line brackets the numbers: [3],[8].
    handle.OnEnterMemberUpdate(4, {3, 8});
    EXPECT_EQ(fetches.take(), (std::vector<std::wstring>{L"GetEnterUserInfos(4,3 8)"}));
    EXPECT_EQ(logged(L"ent[4], user: [3],[8]"), 1);
    handle.OnEnterMemberUpdate(4, {3});
    EXPECT_EQ(fetches.take(), (std::vector<std::wstring>{L"GetEnterUserInfo(4,3)"}));

    // Both requests for enterprise 4 come before those for 6, so the list is worked through one
    // enterprise at a time.
    handle.OnEnterFullUpdate({4, 6});
    EXPECT_EQ(fetches.take(), (std::vector<std::wstring>{L"GetEnterInfo(4)", L"GetEnterFull(4,0)",
                                                         L"GetEnterInfo(6)", L"GetEnterFull(6,0)"}));
    // The arguments are enterprise, parent and new department: only department 9 is fetched, not
    // its parent 0. The three calls share one check of the requests, which also fixes their order.
    // Unlike users, two updated departments make two requests.
    handle.OnEnterDeptAdd(4, L"0", L"9");
    handle.OnEnterDeptUpdate(4, {L"9", L"10"});
    handle.OnEnterDeptMemberUpdate(4, {membership(L"9", 30)});
    EXPECT_EQ(fetches.take(),
              (std::vector<std::wstring>{L"GetDepartmentInfo(4,9)", L"GetDepartmentInfo(4,9)",
                                         L"GetDepartmentInfo(4,10)", L"GetDeptMemberInfo(4,9,30)"}));
}

TEST_F(EnterpriseChanges, DepartmentMembershipsAreAddedFetchedAndAnnouncedWithACopy) {
    qel::glb::ienterprise_info* company = enterprise(4);
    company->add_dep(L"0", nullptr, nullptr);
    // Department 0 is cached and "missing" is not. User 31 therefore gets a cached membership,
    // while 32 gets none, yet both are fetched and both are announced.
    handle.OnEnterDeptMemberAdd(4, {membership(L"0", 31, 2), membership(L"missing", 32)});
    EXPECT_EQ(company->get_member_position(31, L"0"), L"Dev");
    EXPECT_FALSE(company->has_employee(32));
    EXPECT_EQ(fetches.take(),
              (std::vector<std::wstring>{L"GetEnterUserInfo(4,31)", L"GetEnterUserInfo(4,32)"}));
    const auto events = posted();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].id, ev::EVT_ENT_DEPT_MEMBER_ADDED);
    EXPECT_EQ(events[0].wparam, 4);
    // recordAs() casts an untyped pointer, so the type named here has to be the one the handler
    // posted. The assertion stops the test before the next line would read through null.
    ASSERT_NE(events[0].recordAs<DeptMemberInfo>(), nullptr);
    EXPECT_EQ(events[0].recordAs<DeptMemberInfo>()->userNumber, 31u);
    EXPECT_EQ(events[1].recordAs<DeptMemberInfo>()->deptId, L"missing");

    clearPosted();
    // Department 0 held the only membership of user 31, so removing it removes the employee as
    // well. The record has sort number 0 where the added one had 2: the sort number plays no part
    // in finding the membership.
    handle.OnEnterDeptMemberRemove(4, {membership(L"0", 31)});
    EXPECT_FALSE(company->has_employee(31));
    ASSERT_EQ(posted().size(), 1u);
    EXPECT_EQ(posted()[0].id, ev::EVT_ENT_DEPT_MEMBER_REMOVED);
}

TEST_F(EnterpriseChanges, SortNumbersGoToTheOperationsDepartmentsAndAreAnnouncedOnce) {
    qel::glb::ienterprise_info* company = enterprise(4);
    qel::glb::idepart_info* root = company->add_dep(L"0", nullptr, nullptr);
    company->add_dep(L"5", root, nullptr);
    company->add_dep(L"6", root, nullptr);
    company->add_emp(40, company->get_dep_info(L"5", false), 1, 0, L"", nullptr);
    // The record says department 9 but the operation says 5. The new sort number 8 has to land in
    // 5, and the event has to name 5 as well.
    handle.OnEnterDeptMemberSortUpdate(4, L"5", {membership(L"9", 40, 8)});
    EXPECT_EQ(company->get_employee(40, false)->GetSortNo(L"5"), 8);
    EXPECT_EQ(posted().size(), 1u);
    EXPECT_EQ(posted()[0].id, ev::EVT_ENT_DEPT_MEMBER_SORT_UPDATE);
    EXPECT_EQ(textOf(posted()[0].obj1), L"5");

    clearPosted();
    DepartmentInfo six;
    six.deptId = L"6";
    six.sortNo = 3;
    // Parent 0 is the department named in the event's text; the new order 3 belongs to the listed
    // child 6.
    handle.OnEnterDeptSortUpdate(4, L"0", {six});
    EXPECT_EQ(company->get_dep_info(L"6", false)->get_orders(), 3);
    // An enterprise that is not cached changes nothing and is still announced.
    handle.OnEnterDeptSortUpdate(8, L"0", {six});
    const auto events = posted();
    ASSERT_EQ(events.size(), 2u);
    // Index 0 is the event for enterprise 4 above, index 1 the one for the enterprise that is not
    // cached.
    EXPECT_EQ(events[1].id, ev::EVT_ENT_DEPT_SORT_UPDATE);
    EXPECT_EQ(events[1].wparam, 8);
    EXPECT_EQ(textOf(events[1].obj1), L"0");
}

TEST_F(EnterpriseChanges, RemovalsIdentityAndTheMasterEnterpriseChangeTheCache) {
    qel::glb::ienterprise_info* company = enterprise(4);
    qel::glb::idepart_info* root = company->add_dep(L"0", nullptr, nullptr);
    company->add_dep(L"5", root, nullptr);
    company->add_emp(40, nullptr, 0, 0, L"", nullptr);
    handle.OnEnterMemberIdentiyUpdate(4, 40, 3);
    EXPECT_EQ(company->get_employee(40, false)->get_identity(), 3);
    handle.OnEnterDeptRemove(4, {L"5"});
    EXPECT_EQ(company->get_dep_info(L"5", false), nullptr);
    handle.OnEnterDefaultChange(4);
    EXPECT_EQ(directory()->get_master_ent(), 4);
    // A second cached enterprise, so that the removal below has two to drop and the final count of
    // 0 covers both.
    enterprise(6);
    handle.OnEnterRemove({4, 6});
    EXPECT_EQ(directory()->get_ent_count(), 0);
    const auto events = posted();
    // One removal event per enterprise, in list order. The identity event names the user in
    // lparam; the department event leaves lparam 0 and carries the department's id as a text
    // object.
    EXPECT_EQ(seen(), (std::vector<Seen>{{0, ev::EVT_ENT_MEMBER_IDENTITY_UPDATE, 4, 40},
                                         {0, ev::EVT_ENT_DEPT_REMOVED, 4, 0},
                                         {3, ev::EVT_MASTER_ENT_CHANGED, 4, 0},
                                         {3, ev::EVT_ENT_REMOVED, 4, 0},
                                         {3, ev::EVT_ENT_REMOVED, 6, 0}}));
    // The new identity travels as a number inside the payload's raw pointer, so it is cast back
    // and must not be dereferenced.
    EXPECT_EQ(reinterpret_cast<intptr_t>(events[0].data), 3);
    EXPECT_EQ(textOf(events[1].obj1), L"5");
}

TEST_F(EnterpriseChanges, AnEmptyListOnlyWritesItsLine) {
    qel::glb::ienterprise_info* company = enterprise(4);
    company->add_emp(17, nullptr, 0, 0, L"", nullptr);
    // Pairs a change given an empty list with the line it has to log. The std::function fixes the
    // parameter type, which lets the table use short generic lambdas.
    struct Case {
        std::function<void(qel::pub::EnterpriseSyncHandle&)> change;
        const wchar_t* line;
    };
    const Case cases[] = {
        {[](auto& h) { h.OnEnterRemove({}); }, L"OnEnterRemove(): enter list empty"},
        {[](auto& h) { h.OnEnterAdd({}); }, L"OnEnterAdd(): enter list empty"},
        {[](auto& h) { h.OnEnterInfoUpdate({}); }, L"OnEnterInfoUpdate(): enter list empty"},
        {[](auto& h) { h.OnEnterFullUpdate({}); }, L"OnEnterFullUpdate(): enter list empty"},
        {[](auto& h) { h.OnEnterMemberAdd(4, {}); }, L"OnEnterMemberAdd(): ent[4], user list empty"},
        {[](auto& h) { h.OnEnterMemberRemove(4, {}); }, L"OnEnterMemberRemove(): ent[4], user list empty"},
        {[](auto& h) { h.OnEnterMemberUpdate(4, {}); }, L"OnEnterMemberUpdate(): user list empt"},
        {[](auto& h) { h.OnEnterDeptRemove(4, {}); }, L"OnEnterDeptRemove(): ent[4], depart list empty"},
        {[](auto& h) { h.OnEnterDeptUpdate(4, {}); }, L"OnEnterDeptUpdate(): ent[4], depart list empty"},
        {[](auto& h) { h.OnEnterDeptMemberAdd(4, {}); },
         L"OnEnterDeptMemberAdd(): ent[4], depart member list empty"},
        {[](auto& h) { h.OnEnterDeptMemberRemove(4, {}); },
         L"OnEnterDeptMemberRemove(): ent[4], depart member list empty"},
        {[](auto& h) { h.OnEnterDeptMemberUpdate(4, {}); },
         L"OnEnterDeptMemberUpdate(): ent[4], depart member list empty"},
        {[](auto& h) { h.OnEnterDeptMemberSortUpdate(4, L"5", {}); },
         L"OnEnterDeptMemberSortUpdate(): ent[4], dep[5], depart member list empty"},
        {[](auto& h) { h.OnEnterDeptSortUpdate(4, L"0", {}); },
         L"OnEnterDeptSortUpdate(): ent[4], parent dep[0], depart list empty"},
    };
    for (const Case& c : cases) {
        c.change(handle);
        // Every text starts with its own operation's name, so one case's line cannot be counted
        // for another.
        EXPECT_EQ(logged(c.line), 1) << c.line;
    }
    // Checked once after the whole table: a single event or request from any of the cases would
    // show here.
    EXPECT_TRUE(posted().empty());
    EXPECT_TRUE(fetches.take().empty());
    // An empty removal list means nobody, not everybody, so the employee cached at the start has
    // to survive.
    EXPECT_TRUE(company->has_employee(17));
}

}  // namespace
}  // namespace enterprise_test
