// One enterprise's department tree, its members and their memberships.
#include <cwchar>
#include <functional>

#include "directory_fixture.h"

namespace {

using qel::glb::idepart_info;
using qel::glb::iemployee_info;
using qel::glb::ienterprise_info;

class EnterpriseTree : public DirectoryTest {
protected:
    void SetUp() override {
        DirectoryTest::SetUp();
        ent_ = enterprise(100);
    }

    idepart_info* dep(const wchar_t* id) { return ent_->get_dep_info(id, false); }
    std::vector<std::wstring> ancestors(const wchar_t* id) {
        qel::kx::ivec_str* out = nullptr;
        ent_->get_dep_all_parent_dep_id_list(id, &out);
        return taken(out);
    }
    std::vector<std::wstring> descendants(const wchar_t* id) {
        qel::kx::ivec_str* out = nullptr;
        ent_->get_dep_all_child_dep_id_list(id, &out);
        return taken(out);
    }

    ienterprise_info* ent_ = nullptr;
};

TEST_F(EnterpriseTree, DepartmentsFormATreeThroughParentIdsAndChildLists) {
    EXPECT_EQ(ent_->get_depart_count(), -1);
    EXPECT_EQ(ent_->get_root_depart(), nullptr);
    idepart_info* root = ent_->add_dep(L"0", nullptr, nullptr);
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->get_parent_id(), L"-1");
    EXPECT_EQ(ent_->get_root_depart(), root);
    EXPECT_EQ(ent_->get_depart_count(), 0);
    idepart_info* one = ent_->add_dep(L"1", root, nullptr);
    ent_->add_dep(L"2", root, nullptr);
    ent_->add_dep(L"11", one, nullptr);
    for (int i = 0; i < 3; ++i) ent_->add_dep(L"12", one, nullptr);
    EXPECT_EQ(children(root), (std::vector<std::wstring>{L"1", L"2"}));
    EXPECT_EQ(children(one), (std::vector<std::wstring>{L"11", L"12"}));
    EXPECT_STREQ(dep(L"12")->get_parent_id(), L"1");
    EXPECT_EQ(ent_->get_depart_count(), 4);
    EXPECT_EQ(ancestors(L"12"), (std::vector<std::wstring>{L"1", L"0"}));

    // A move: the new parent lists it, the former parent keeps it (as the bridge relies on).
    ent_->add_dep(L"12", dep(L"2"), nullptr);
    EXPECT_STREQ(dep(L"12")->get_parent_id(), L"2");
    EXPECT_EQ(children(dep(L"2")), std::vector<std::wstring>{L"12"});
    EXPECT_EQ(children(one), (std::vector<std::wstring>{L"11", L"12"}));

    // Descendants in pre-order by parent ids: the start first, each after its parent, and a
    // subtree in one run.
    const auto below = descendants(L"0");
    ASSERT_FALSE(below.empty());
    EXPECT_EQ(below.front(), L"0");
    EXPECT_EQ(as_set(below), (std::set<std::wstring>{L"0", L"1", L"2", L"11", L"12"}));
    auto at = [&below](const wchar_t* id) {
        return std::find(below.begin(), below.end(), id) - below.begin();
    };
    EXPECT_LT(at(L"1"), at(L"11"));
    EXPECT_EQ(at(L"12"), at(L"2") + 1);
    EXPECT_EQ(descendants(L"9"), std::vector<std::wstring>{L"9"});

    // Removing a department keeps its children, which then have no cached ancestor.
    ent_->remove_dep(L"1");
    EXPECT_EQ(dep(L"1"), nullptr);
    ASSERT_NE(dep(L"11"), nullptr);
    EXPECT_STREQ(dep(L"11")->get_parent_id(), L"1");
    EXPECT_TRUE(ancestors(L"11").empty());
    EXPECT_EQ(children(root), std::vector<std::wstring>{L"2"});
    EXPECT_EQ(descendants(L"1"), (std::vector<std::wstring>{L"1", L"11"}));
}

TEST_F(EnterpriseTree, MembershipsAndMemberListsMoveTogether) {
    idepart_info* d = ent_->add_dep(L"3", nullptr, nullptr);
    idepart_info* e = ent_->add_dep(L"4", nullptr, nullptr);
    iemployee_info* seven = ent_->add_emp(7, d, 3, 1, nullptr, nullptr);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(ent_->add_emp(7, d, 3, 1, nullptr, nullptr), seven);
    EXPECT_EQ(seven->get_user_id(), 7);
    EXPECT_EQ(seven->get_ent_id(), 100);
    EXPECT_EQ(seven->memberships->size(), 1);
    EXPECT_EQ(members(d), std::vector<uint32_t>{7});
    ent_->add_emp(7, d, 3, 1, L"Mgr", nullptr);
    EXPECT_EQ(seven->GetSortNo(L"3"), 3);
    EXPECT_EQ(seven->GetIden(L"3"), 1);
    EXPECT_EQ(seven->GetPosition(L"3"), L"Mgr");
    EXPECT_EQ(ent_->get_member_position(7, L"3"), L"Mgr");
    ent_->add_emp(7, e, 5, 2, nullptr, nullptr);
    qel::kx::ivec_str* ids = nullptr;
    EXPECT_TRUE(ent_->get_dep_id_lst_by_user_id(7, &ids));
    EXPECT_EQ(taken(ids), (std::vector<std::wstring>{L"3", L"4"}));

    // Out of one department, then out of the last one: the employee leaves the enterprise.
    ent_->RemoveEmp(L"3", 7);
    EXPECT_TRUE(members(d).empty());
    EXPECT_TRUE(ent_->has_employee(7));
    ent_->RemoveEmp(L"4", 7);
    EXPECT_FALSE(ent_->has_employee(7));
    EXPECT_TRUE(members(e).empty());

    // Without a department the employee has no membership; RemoveEmp of any id removes it.
    ASSERT_NE(ent_->add_emp(8, nullptr, 0, 0, nullptr, nullptr), nullptr);
    ent_->RemoveEmp(L"77", 8);
    EXPECT_FALSE(ent_->has_employee(8));

    // remove_emp takes the id out of every member list and leaves child lists alone.
    idepart_info* sub = ent_->add_dep(L"5", d, nullptr);
    ent_->add_emp(9, d, 0, 0, nullptr, nullptr);
    ent_->add_emp(9, sub, 0, 0, nullptr, nullptr);
    ent_->remove_emp(9);
    EXPECT_TRUE(members(d).empty());
    EXPECT_TRUE(members(sub).empty());
    EXPECT_EQ(children(d), std::vector<std::wstring>{L"5"});
    EXPECT_EQ(ent_->get_employee_count(), 0);
}

TEST_F(EnterpriseTree, MemberCountsFollowChildListsAndPresence) {
    idepart_info* top = ent_->add_dep(L"1", nullptr, nullptr);
    idepart_info* sub = ent_->add_dep(L"2", top, nullptr);
    ent_->add_emp(7, top, 0, 0, nullptr, nullptr);
    ent_->add_emp(7, sub, 0, 0, nullptr, nullptr);
    EXPECT_EQ(ent_->get_member_count_in_depart(L"1", false), 2);  // no de-duplication
    EXPECT_EQ(ent_->get_member_count_in_depart(L"9", false), 0);

    auto* presence = manager<qel::glb::iuser_status_mgr>(L"iuser_status_mgr");
    idepart_info* desk = ent_->add_dep(L"3", nullptr, nullptr);
    for (int32_t value = 0; value <= 4; ++value) {
        const uint32_t user = 20 + static_cast<uint32_t>(value);
        ent_->add_emp(user, desk, 0, 0, nullptr, nullptr);
        presence->set_status(user, value);
    }
    EXPECT_EQ(ent_->get_member_count_in_depart(L"3", false), 5);
    EXPECT_EQ(ent_->get_member_count_in_depart(L"3", true), 3);

    // A copied member list can name a user without an employee: counted, but never online.
    idepart_info* listing = ent_->add_dep(L"4", nullptr, nullptr);
    presence->set_status(99, qel::glb::presence_online);
    idepart_info* stranger = nullptr;
    ASSERT_TRUE(ent_->get_dep_info_2(L"4", &stranger, false));
    qel::kx::iface_holder<idepart_info> held(stranger);
    stranger->member_ids->push_back(99);
    ASSERT_TRUE(listing->copy_from(stranger));
    EXPECT_EQ(ent_->get_member_count_in_depart(L"4", false), 1);
    EXPECT_EQ(ent_->get_member_count_in_depart(L"4", true), 0);
}

// Counts are kept between asks; every way the tree's lists change shows in the next count, also
// a tree cleared and built again (its departments may come back at the same addresses).
TEST_F(EnterpriseTree, KeptMemberCountsFollowEveryChangeOfTheLists) {
    struct change_case {
        const char* how;
        std::function<void(ienterprise_info&)> change;
        int32_t top, sub;
    };
    const change_case cases[] = {
        {"a new member", [](ienterprise_info& e) { e.add_emp(9, e.get_dep_info(L"2", false), 0, 0, nullptr, nullptr); },
         3, 2},
        {"a second membership",
         [](ienterprise_info& e) { e.add_emp(7, e.get_dep_info(L"2", false), 0, 0, nullptr, nullptr); }, 3, 2},
        {"remove_emp", [](ienterprise_info& e) { e.remove_emp(8); }, 1, 0},
        {"RemoveEmp", [](ienterprise_info& e) { e.RemoveEmp(L"2", 8); }, 1, 0},
        {"a department moved in",
         [](ienterprise_info& e) {
             idepart_info* other = e.add_dep(L"4", nullptr, nullptr);
             e.add_emp(10, other, 0, 0, nullptr, nullptr);
             e.add_dep(L"4", e.get_dep_info(L"2", false), nullptr);
         },
         3, 2},
        {"remove_dep", [](ienterprise_info& e) { e.remove_dep(L"2"); }, 1, 0},
        {"copy_from",
         [](ienterprise_info& e) {
             idepart_info* copy = nullptr;
             ASSERT_TRUE(e.get_dep_info_2(L"2", &copy, false));
             qel::kx::iface_holder<idepart_info> held(copy);
             ASSERT_TRUE(e.get_dep_info(L"2", false)->copy_from(copy));
         },
         3, 2},
        {"cleared and built again",
         [](ienterprise_info& e) {
             e.clear();
             idepart_info* top = e.add_dep(L"1", nullptr, nullptr);
             e.add_dep(L"2", top, nullptr);
             e.add_emp(7, top, 0, 0, nullptr, nullptr);
         },
         1, 0},
    };
    for (const change_case& c : cases) {
        SCOPED_TRACE(c.how);
        ent_->clear();
        idepart_info* top = ent_->add_dep(L"1", nullptr, nullptr);
        idepart_info* sub = ent_->add_dep(L"2", top, nullptr);
        ent_->add_emp(7, top, 0, 0, nullptr, nullptr);
        ent_->add_emp(8, sub, 0, 0, nullptr, nullptr);
        ASSERT_EQ(ent_->get_member_count_in_depart(L"1", false), 2);
        ASSERT_EQ(ent_->get_member_count_in_depart(L"2", false), 1);
        c.change(*ent_);
        EXPECT_EQ(ent_->get_member_count_in_depart(L"1", false), c.top);
        EXPECT_EQ(ent_->get_member_count_in_depart(L"2", false), c.sub);
    }
}

// Both ways a loop reaches the cache: the parent ids the server sends, and add_dep(A, B)
// followed by add_dep(B, A), which also makes the child lists a loop.
TEST_F(EnterpriseTree, LoopsInTheTreeEndEveryWalk) {
    struct loop_case {
        const wchar_t* how;
        bool through_add_dep;
    };
    for (const loop_case& c : {loop_case{L"parent ids", false}, loop_case{L"add_dep", true}}) {
        SCOPED_TRACE(std::string(c.how, c.how + std::wcslen(c.how)));
        ent_->clear();
        idepart_info* a = ent_->add_dep(L"A", nullptr, nullptr);
        idepart_info* b = ent_->add_dep(L"B", nullptr, nullptr);
        if (c.through_add_dep) {
            ent_->add_dep(L"A", b, nullptr);
            ent_->add_dep(L"B", a, nullptr);
        } else {
            a->set_parent_id(L"B");
            b->set_parent_id(L"A");
        }
        ent_->add_emp(7, a, 0, 0, nullptr, nullptr);
        ent_->add_emp(8, b, 0, 0, nullptr, nullptr);
        EXPECT_EQ(ancestors(L"A"), std::vector<std::wstring>{L"B"});
        EXPECT_EQ(descendants(L"A"), (std::vector<std::wstring>{L"A", L"B"}));
        EXPECT_EQ(ent_->get_member_count_in_depart(L"A", false), c.through_add_dep ? 2 : 1);
        EXPECT_EQ(ent_->get_member_count_in_depart(L"A", true), 0);
    }
}

// The service's parent ids nest departments as deep as it likes: a chain far deeper than a stack
// holds comes back whole, in order, each department once.
TEST_F(EnterpriseTree, DescendantsOfAChainDeeperThanAStackComeWhole) {
    constexpr int depth = 100000;
    idepart_info* parent = ent_->add_dep(L"0", nullptr, nullptr);
    for (int i = 1; i <= depth; ++i) parent = ent_->add_dep(std::to_wstring(i).c_str(), parent, nullptr);
    const auto below = descendants(L"0");
    ASSERT_EQ(below.size(), static_cast<size_t>(depth) + 1);
    for (int i = 0; i <= depth; i += 997) EXPECT_EQ(below[static_cast<size_t>(i)], std::to_wstring(i));
    EXPECT_EQ(below.back(), std::to_wstring(depth));
}

// A record handed in belongs to the enterprise from then on; when the department or employee is
// cached already it keeps its own record and the one handed in is let go.
TEST_F(EnterpriseTree, RecordsHandedInAreTakenOver) {
    void* made = nullptr;
    ASSERT_TRUE(bank_->query_interface_by_iid(&made, 2014));
    auto* dep_record = static_cast<qel::glb::iglobal_depart_info*>(made);
    dep_record->depart_id->assign(L"server-id");
    idepart_info* d = ent_->add_dep(L"6", nullptr, dep_record);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->record, dep_record);
    EXPECT_STREQ(d->get_depart_id(), L"server-id");
    ASSERT_TRUE(bank_->query_interface_by_iid(&made, 2014));
    auto* second = static_cast<qel::glb::iglobal_depart_info*>(made);
    second->add_ref();  // the test's own reference besides the one handed over
    EXPECT_EQ(ent_->add_dep(L"6", nullptr, second), d);
    EXPECT_EQ(d->record, dep_record);
    EXPECT_EQ(second->add_ref(), 2);  // only the test's reference was left
    second->release();
    second->release();

    ASSERT_TRUE(bank_->query_interface_by_iid(&made, 2015));
    auto* emp_record = static_cast<qel::glb::iglobal_employee_info*>(made);
    emp_record->user_id = 70;
    iemployee_info* seventy = ent_->add_emp(7, d, 0, 0, nullptr, emp_record);
    ASSERT_NE(seventy, nullptr);
    EXPECT_EQ(seventy->get_user_id(), 70);
    ASSERT_TRUE(bank_->query_interface_by_iid(&made, 2015));
    auto* ignored = static_cast<qel::glb::iglobal_employee_info*>(made);
    ignored->add_ref();
    EXPECT_EQ(ent_->add_emp(7, d, 0, 0, nullptr, ignored), seventy);
    EXPECT_EQ(ignored->add_ref(), 2);  // only the test's reference was left
    ignored->release();
    ignored->release();
}

TEST_F(EnterpriseTree, BadArgumentsAreLoggedAndRefused) {
    const int32_t error = QEL_ERROR | QEL_LM_ERROR;
    const int32_t bug = QEL_BUG | QEL_LM_BUG;
    EXPECT_EQ(ent_->add_dep(L"", nullptr, nullptr), nullptr);
    EXPECT_EQ(ent_->add_emp(0, nullptr, 0, 0, nullptr, nullptr), nullptr);
    ent_->remove_dep(nullptr);
    EXPECT_EQ(ent_->get_member_count_in_depart(L"", false), 0);
    qel::kx::ivec_uint32* untouched = nullptr;
    ent_->get_dep_all_member_user_id_list(L"nowhere", &untouched);
    EXPECT_EQ(untouched, nullptr);
    EXPECT_EQ(ancestors(nullptr), std::vector<std::wstring>{});
    EXPECT_EQ(logged(error, L"enterprise_info_impl::add_dep dep_id is null or empty!"), 1);
    EXPECT_EQ(logged(error, L"enterprise_info_impl::add_emp emp_id invalid"), 1);
    EXPECT_EQ(logged(error, L"enterprise_info_impl::remove_dep dep_id is null or empty!"), 1);
    EXPECT_EQ(logged(bug, L"enterprise_info_impl::get_member_count_in_depart dep_id is null or empty!"), 1);
    EXPECT_EQ(logged(bug, L"enterprise_info_impl::get_dep_all_parent_dep_id_list dep_id is null or empty!"),
              1);
}

TEST_F(EnterpriseTree, CopiesKeepFieldsAndAppendLists) {
    idepart_info* d1 = ent_->add_dep(L"1", nullptr, nullptr);
    idepart_info* d2 = ent_->add_dep(L"2", nullptr, nullptr);
    iemployee_info* seven = ent_->add_emp(7, d1, 4, 2, L"Lead", nullptr);
    ent_->add_emp(7, d2, 6, 3, nullptr, nullptr);
    seven->set_real_name(L"张三");
    seven->set_extra_value(5);

    iemployee_info* copy = nullptr;
    ASSERT_TRUE(seven->clone(&copy));
    qel::kx::iface_holder<iemployee_info> held(copy);
    EXPECT_STREQ(copy->get_real_name()->c_str(), L"张三");
    EXPECT_EQ(copy->get_extra_value(), 0);
    ASSERT_EQ(copy->memberships->size(), 2);
    EXPECT_NE(copy->memberships->data()->front(), seven->memberships->data()->front());
    EXPECT_EQ(copy->GetPosition(L"1"), L"Lead");
    EXPECT_EQ(copy->GetSortNo(L"2"), 6);

    // Copying again appends a second membership of "1": setters change the first, GetIden reads the last.
    ASSERT_TRUE(copy->copy_from(seven));
    copy->SetIdentity(L"1", 5);
    EXPECT_EQ(copy->GetIden(L"1"), 2);
    EXPECT_EQ(copy->GetPosition(L"3"), L"");
    EXPECT_EQ(copy->GetSortNo(L"3"), 0);
    copy->SetPosition(L"1", nullptr);
    EXPECT_EQ(copy->GetPosition(L"1"), L"Lead");
    EXPECT_EQ(logged(QEL_BUG | QEL_LM_INFO, L"employee_info_impl::SetPosition sPosition is null!"), 1);
    const int64_t touched = copy->touch_update_time();
    EXPECT_EQ(copy->get_update_time(), touched);

    d1->child_ids->push_back(L"4");
    ent_->add_emp(8, d1, 0, 0, nullptr, nullptr);
    idepart_info* dep_copy = nullptr;
    ASSERT_TRUE(ent_->get_dep_info_2(L"1", &dep_copy, true));
    qel::kx::iface_holder<idepart_info> dep_held(dep_copy);
    ASSERT_TRUE(dep_copy->copy_from(d1));
    EXPECT_EQ(children(dep_copy), (std::vector<std::wstring>{L"4", L"4"}));
    EXPECT_EQ(members(dep_copy), (std::vector<uint32_t>{7, 8, 7, 8}));
    EXPECT_TRUE(bridge_.members.empty());
    EXPECT_STREQ(dep_copy->get_name(), L"");
}

}  // namespace
