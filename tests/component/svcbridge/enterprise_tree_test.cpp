// The organisation download and the department tree over the real directory: the rebuild from
// the root, malformed department lists, the one-level tree, and the public profiles.
#include <gtest/gtest.h>

#include "enterprise_fixture.h"
#include "interface/event_ids.h"
#include "svcbridge/enterprise_service_handler.h"

namespace enterprise_test {
namespace {

using Handler = qel::pub::EnterpriseServiceHandler;
using parlo::types::DepartmentInfo;
using parlo::types::DeptMemberInfo;
using parlo::types::EnterUserFullInfo;
using qel::pub::MakeParamList;
constexpr const char* kFull = "parlo::service::Enterprise::GetEnterFull";
constexpr const char* kTree = "parlo::service::Enterprise::GetDepartmentTree";
// Unsigned like the record fields it fills; the checks against signed values cast it.
constexpr uint32_t kEnt = 4;

// Name and synopsis are derived from the id, so dept(L"A", L"0") is called "name A" and described
// as "about A". A check can then tell which record a cached department was filled from.
DepartmentInfo dept(const std::wstring& id, const std::wstring& parent, uint32_t sort = 1) {
    DepartmentInfo record;
    record.deptId = id;
    record.deptName = L"name " + id;
    record.parentId = parent;
    record.sortNo = sort;
    record.synopsis = L"about " + id;
    return record;
}

// The position is derived from the department: a user in A and C has "pos A" in one and "pos C" in
// the other. Inside this function the parameter hides the dept() helper above.
DeptMemberInfo member(const std::wstring& dept, uint32_t user, uint32_t sort = 3) {
    DeptMemberInfo record;
    record.enterId = kEnt;
    record.deptId = dept;
    record.userNumber = user;
    record.sortNo = sort;
    record.identity = 2;
    record.position = L"pos " + dept;
    return record;
}

// One entry holds the enterprise card and the public profile, and both need the same user number.
// Without a nickname one is made from the real name: user(11, L"First") gets "nick First".
EnterUserFullInfo user(uint32_t number, const std::wstring& realName, const std::wstring& nick = L"") {
    EnterUserFullInfo entry;
    entry.enterUser.enterId = kEnt;
    entry.enterUser.userNumber = number;
    entry.enterUser.realName = realName;
    entry.publicInfo.userNumber = number;
    entry.publicInfo.nickName = nick.empty() ? L"nick " + realName : nick;
    return entry;
}

class OrganisationDownload : public EnterpriseHandlers {
protected:
    // Hands the result to the download handler together with the parameters of the request it
    // answers: enterprise, root department "0" and option. The handler takes enterprise and option
    // from those parameters, so a test varies them here and not in the result.
    void download(std::shared_ptr<Handler::EnterFullResult> result, uint32_t option = 0,
                  uint32_t ent = kEnt) {
        // The cast passes the root's id as a plain wide character pointer; the tree request
        // further down passes its id as a std::wstring.
        answer(Handler::OnGetEnterFull, kFull, MakeParamList(ent, static_cast<const wchar_t*>(L"0"), option),
               std::move(result));
    }
    // Returns a copy of the child ids. A department that is not cached fails the expectation, so
    // it cannot pass for one without children even though both give an empty list.
    std::vector<std::wstring> childrenOf(qel::glb::ienterprise_info* company, const wchar_t* id) {
        qel::glb::idepart_info* department = company->get_dep_info(id, false);
        EXPECT_NE(department, nullptr) << id;
        return department ? *department->child_ids->data() : std::vector<std::wstring>{};
    }
    // The lookup hands out a list that has to be released here, so the ids are copied first. The
    // pointer starts as null and is tested because a user may have no list.
    std::vector<std::wstring> membershipsOf(qel::glb::ienterprise_info* company, uint32_t user) {
        qel::kx::ivec_str* ids = nullptr;
        company->get_dep_id_lst_by_user_id(user, &ids);
        std::vector<std::wstring> values;
        if (ids) {
            values = *ids->data();
            ids->release();
        }
        return values;
    }
};

TEST_F(OrganisationDownload, RebuildsTheTreeFromTheRootAndDropsWhatDoesNotDescendFromIt) {
    qel::glb::ienterprise_info* company = enterprise(kEnt, L"Acme Ltd");
    company->add_emp(99, nullptr, 0, 0, L"", nullptr);  // dropped by the rebuild
    auto result = coded<Handler::EnterFullResult>(200);
    // The walk from 0 reaches A and B, then C below A, D below B and E below D. O names X as its
    // parent, and no record leads from the root to X, so O is not reached.
    result->depts = {dept(L"A", L"0", 5), dept(L"B", L"0"), dept(L"C", L"A"), dept(L"O", L"X"),
                     // D and E below B name each other as parents: the walk places each once.
                     dept(L"D", L"B"), dept(L"E", L"D"), dept(L"D", L"E")};
    // User 11 is in two departments, 30 only in the unreachable O, and 12 at the end of the
    // looping branch.
    result->deptMembers = {member(L"A", 11, 7), member(L"C", 11), member(L"O", 30), member(L"E", 12)};
    result->users = {user(11, L"First"), user(11, L"Second"), user(30, L"Orphan"), user(12, L"Eve")};
    download(result);

    // A has sort number 5 and B has 1, yet A comes first: the child ids keep the order of the
    // records, not that of the sort numbers.
    EXPECT_EQ(childrenOf(company, L"0"), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(childrenOf(company, L"A"), (std::vector<std::wstring>{L"C"}));
    EXPECT_EQ(childrenOf(company, L"D"), (std::vector<std::wstring>{L"E"}));
    EXPECT_TRUE(childrenOf(company, L"E").empty());
    // The record placing D below E is met after D was placed, so D keeps its first parent B, E
    // stays without children, and the skip is logged once.
    EXPECT_STREQ(company->get_dep_info(L"D", false)->get_parent_id(), L"B");
    EXPECT_EQ(logged(L"dep[D] already placed"), 1);
    // A, B, C, D and E. The root can be looked up but is not part of the count.
    EXPECT_EQ(company->get_depart_count(), 5);
    // The root carries the enterprise's name; a department its record's fields and the enterprise.
    qel::glb::idepart_info* root = company->get_dep_info(L"0", false);
    EXPECT_STREQ(root->get_name(), L"Acme Ltd");
    EXPECT_STREQ(root->get_parent_id(), L"-1");
    qel::glb::idepart_info* a = company->get_dep_info(L"A", false);
    EXPECT_STREQ(a->get_name(), L"name A");
    EXPECT_EQ(a->get_orders(), 5);
    EXPECT_STREQ(a->get_synopsis(), L"about A");
    EXPECT_EQ(a->get_ent_id(), static_cast<int32_t>(kEnt));
    // The orphan and its member are gone, as is the employee cached before.
    EXPECT_EQ(company->get_dep_info(L"O", false), nullptr);
    EXPECT_FALSE(company->has_employee(30));
    EXPECT_FALSE(company->has_employee(99));
    // A's members come before C is built; the first card of a user wins.
    EXPECT_EQ(membershipsOf(company, 11), (std::vector<std::wstring>{L"A", L"C"}));
    qel::glb::iemployee_info* first = company->get_employee(11, false);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first->get_real_name()->c_str(), L"First");
    // Sort number and position are kept per department: 7 and "pos A" come from the membership in
    // A, while the one in C has the default 3.
    EXPECT_EQ(first->GetSortNo(L"A"), 7);
    EXPECT_EQ(first->GetPosition(L"A"), L"pos A");
    EXPECT_STREQ(company->get_employee(12, false)->get_real_name()->c_str(), L"Eve");
    EXPECT_EQ(company->get_loaded_flag(), 1);
    // The profiles reach the user cache; the event follows.
    EXPECT_EQ(users()->get_user_record(30).empty(), false);
    const auto events = posted();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, qel::kx::events::EVT_GET_ENT_FULL_SUCCESS);
    EXPECT_EQ(events[0].wparam, static_cast<intptr_t>(kEnt));
    EXPECT_EQ(events[0].obj1, nullptr);
}

TEST_F(OrganisationDownload, AChainOfAHundredThousandDepartmentsEndsAndACycleBackToItsTopIsCut) {
    qel::glb::ienterprise_info* company = enterprise(kEnt);
    // Deep enough that a walk calling itself once per level could run out of stack.
    constexpr int kDepth = 100000;
    auto result = coded<Handler::EnterFullResult>(200);
    // Holds the id of the department made last. After the loop it is "d100000", the deepest one,
    // which the extra records and the member below refer to.
    std::wstring parent = L"0";
    for (int level = 1; level <= kDepth; ++level) {
        const std::wstring id = L"d" + std::to_wstring(level);
        result->depts.push_back(dept(id, parent));
        parent = id;
    }
    // The deepest department names the first and the root as its children.
    result->depts.push_back(dept(L"d1", parent));
    result->depts.push_back(dept(L"0", parent));
    // The member sits at the very bottom, so finding user 77 in the cache shows that the walk got
    // through all levels.
    result->deptMembers = {member(parent, 77)};
    download(result);

    EXPECT_EQ(company->get_depart_count(), kDepth);
    // The deepest department and the first one keep the parents from the chain, and the root keeps
    // "-1": the two extra records move nothing.
    EXPECT_STREQ(company->get_dep_info(parent.c_str(), false)->get_parent_id(), L"d99999");
    EXPECT_STREQ(company->get_dep_info(L"d1", false)->get_parent_id(), L"0");
    EXPECT_STREQ(company->get_dep_info(L"0", false)->get_parent_id(), L"-1");
    // One line for d1 and one for 0. The root counts as placed from the start, otherwise it would
    // become a child of its own descendant.
    EXPECT_EQ(logged(L"already placed"), 2);
    EXPECT_TRUE(company->has_employee(77));
    EXPECT_EQ(posted().size(), 1u);
}

TEST_F(OrganisationDownload, OnlyOptionZeroRebuildsWhileFailuresAreAnnouncedForAnyOption) {
    qel::glb::ienterprise_info* company = enterprise(kEnt);
    company->add_emp(99, nullptr, 0, 0, L"", nullptr);
    // Builds a new result per call, since download() gives its pointer away to the handler.
    auto filled = [] {
        auto result = coded<Handler::EnterFullResult>(200);
        result->depts = {dept(L"A", L"0")};
        return result;
    };
    // A successful answer with option 1 leaves the cache as it was and posts nothing.
    download(filled(), 1);
    EXPECT_TRUE(company->has_employee(99));
    EXPECT_EQ(company->get_dep_info(L"A", false), nullptr);
    EXPECT_TRUE(posted().empty());

    struct Case {
        uint32_t option;
        int32_t code;
    };
    // Failure is announced with option 0 and with option 1, unlike success. The events are cleared
    // per case so that exactly one can be expected.
    for (const Case c : {Case{0, 500}, Case{1, 60100}}) {
        clearPosted();
        download(coded<Handler::EnterFullResult>(c.code), c.option);
        const auto events = posted();
        ASSERT_EQ(events.size(), 1u) << c.option;
        EXPECT_EQ(events[0].id, qel::kx::events::EVT_GET_ENT_FULL_FAILED);
        EXPECT_EQ(events[0].wparam, static_cast<intptr_t>(kEnt));
    }
    // Neither failure started a rebuild, which would have dropped this employee.
    EXPECT_TRUE(company->has_employee(99));

    // An enterprise that is not cached: announced, nothing built.
    clearPosted();
    download(filled(), 0, 8);
    EXPECT_EQ(directory()->get_ent(8, false), nullptr);
    const auto events = posted();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, qel::kx::events::EVT_GET_ENT_FULL_SUCCESS);
    EXPECT_EQ(events[0].wparam, 8);
}

TEST_F(OrganisationDownload, TheSignedInUsersProfileFillsOnlyEmptyTextsButAlwaysTheSex) {
    enterprise(kEnt);
    // Only the nickname is filled beforehand, so one profile shows both outcomes: "Me" is kept and
    // the empty picture address is filled.
    self().nickname->assign(L"Me");
    auto result = coded<Handler::EnterFullResult>(200);
    auto own = user(kSelf, L"Self", L"Profile nick");
    own.publicInfo.avatar = L"face.png";
    own.publicInfo.sex = parlo::types::Sex::SEX_FEMALE;
    result->users = {own};
    download(result);

    EXPECT_STREQ(self().nickname->c_str(), L"Me");
    EXPECT_STREQ(self().face_url->c_str(), L"face.png");
    // A number has no empty state to test for, and the sex from the profile is taken over whatever
    // was there.
    EXPECT_EQ(self().sex, static_cast<int32_t>(parlo::types::Sex::SEX_FEMALE));
    qel::glb::iuser_info* cached = nullptr;
    // The caller owns a reference to the copy and releases it at the end. The assertion keeps the
    // lines below from reading through a null pointer.
    ASSERT_TRUE(users()->get_user_copy(kSelf, &cached, false));
    // The user cache takes the profile's nickname, although the signed-in user's own record kept
    // "Me".
    EXPECT_STREQ(cached->nickname->c_str(), L"Profile nick");
    EXPECT_STREQ(cached->face_url->c_str(), L"face.png");
    cached->release();
}

class DepartmentTree : public EnterpriseHandlers {
protected:
    // The department asked for comes from the request's parameters, not from the result, so it has
    // to be passed even when the result lists only its children.
    void tree(const std::wstring& deptId, std::shared_ptr<Handler::DepartmentTreeResult> result,
              uint32_t ent = kEnt) {
        answer(Handler::OnGetDepartmentTree, kTree, MakeParamList(ent, deptId), std::move(result));
    }
};

TEST_F(DepartmentTree, TheRootIsCreatedWithTheEnterpriseNameAndOneLevelIsAddedBelowIt) {
    qel::glb::ienterprise_info* company = enterprise(kEnt, L"Acme Ltd");
    auto result = coded<Handler::DepartmentTreeResult>(200);
    result->depts = {dept(L"A", L"0", 2), dept(L"B", L"0", 1)};
    // A tree entry joins membership, enterprise card and public profile of one person, and the
    // user number is repeated in all three.
    parlo::types::DeptMemberTreeInfo entry;
    entry.member = member(L"0", 21);
    entry.enterUser.userNumber = 21;
    entry.enterUser.realName = L"Rita";
    entry.publicInfo.userNumber = 21;
    entry.publicInfo.nickName = L"rita";
    result->deptUsers = {entry};
    // Deliberately unlike the lists, which hold two departments and one user. The stored counts of
    // 6 and 40 can then only come from these fields, not from the list sizes.
    result->childDeptCount = 6;
    result->userCount = 40;
    tree(L"0", result);

    qel::glb::idepart_info* root = company->get_dep_info(L"0", false);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->get_name(), L"Acme Ltd");
    // Record order again: A before B, although B has the lower sort number.
    EXPECT_EQ(*root->child_ids->data(), (std::vector<std::wstring>{L"A", L"B"}));
    EXPECT_EQ(company->get_dep_info(L"B", false)->get_orders(), 1);
    EXPECT_STREQ(company->get_employee(21, false)->get_real_name()->c_str(), L"Rita");
    EXPECT_EQ(directory()->get_pending_count(kEnt, L"0"), 6);
    EXPECT_EQ(directory()->get_pending_count2(kEnt, L"0"), 40);
    EXPECT_TRUE(users()->has_user(21));
    const auto events = posted();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, qel::kx::events::EVT_GET_ENTER_TREE_SUCCESS);
    EXPECT_EQ(events[0].wparam, static_cast<intptr_t>(kEnt));
    EXPECT_EQ(textOf(events[0].obj1), L"0");
    // Compares addresses: the event shares the very result that was handed in, not a copy of it.
    EXPECT_EQ(events[0].record.get(), result.get());
}

TEST_F(DepartmentTree, OtherDepartmentsAreNeverCreatedButTheirCountsAreStored) {
    qel::glb::ienterprise_info* company = enterprise(kEnt);
    // Names the department, result code and enterprise of one answer and the event it must lead
    // to. Root "0" has its own pair of events, other departments share another.
    struct Case {
        const wchar_t* dept;
        int32_t code;
        uint32_t ent;
        int32_t event;
    };
    // "00" shows that the root is recognised by its exact text: it is handled like department 12,
    // not like "0".
    const Case cases[] = {
        {L"12", 200, kEnt, qel::kx::events::EVT_GET_DEPART_TREE_RESULT},
        {L"00", 200, kEnt, qel::kx::events::EVT_GET_DEPART_TREE_RESULT},
        {L"12", 500, kEnt, qel::kx::events::EVT_GET_DEPART_TREE_FAILED},
        {L"0", 500, kEnt, qel::kx::events::EVT_GET_ENTER_TREE_FAILED},
        // An enterprise that is not cached fails the tree.
        {L"0", 200, 8, qel::kx::events::EVT_GET_ENTER_TREE_FAILED},
        {L"12", 200, 8, qel::kx::events::EVT_GET_DEPART_TREE_FAILED},
    };
    for (const Case& c : cases) {
        clearPosted();
        auto result = coded<Handler::DepartmentTreeResult>(c.code);
        // The child S is offered in every answer, so a tree built by mistake would leave it in the
        // cache.
        result->depts = {dept(L"S", c.dept)};
        result->childDeptCount = 3;
        result->userCount = 9;
        tree(c.dept, result, c.ent);
        const auto events = posted();
        ASSERT_EQ(events.size(), 1u) << c.dept << " " << c.code;
        EXPECT_EQ(events[0].id, c.event) << c.dept << " " << c.code;
        EXPECT_EQ(textOf(events[0].obj1), c.dept);
        // The result travels with the event only if the code is 200 and the enterprise is cached;
        // the department's id is there in every case.
        EXPECT_EQ(events[0].record != nullptr, c.code == 200 && c.ent == kEnt) << c.dept;
    }
    EXPECT_EQ(company->get_dep_info(L"12", false), nullptr);
    EXPECT_EQ(company->get_dep_info(L"00", false), nullptr);
    // Even the root is missing here, because both answers for "0" failed, one by its code and one
    // by its enterprise.
    EXPECT_EQ(company->get_dep_info(L"0", false), nullptr);
    EXPECT_EQ(company->get_dep_info(L"S", false), nullptr);
    // The counts are kept by enterprise and department id, so department 12 needs no cached entry
    // to have them. Enterprise 8 is not cached and its count stays 0.
    EXPECT_EQ(directory()->get_pending_count(kEnt, L"12"), 3);
    EXPECT_EQ(directory()->get_pending_count2(kEnt, L"12"), 9);
    EXPECT_EQ(directory()->get_pending_count(8, L"12"), 0);
}

}  // namespace
}  // namespace enterprise_test
