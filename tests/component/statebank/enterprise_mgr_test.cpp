// The enterprise directory manager, the enterprise records and the authority manager.
#include "directory_fixture.h"

namespace {

using qel::glb::idepart_info;
using qel::glb::iemployee_info;
using qel::glb::ienterprise_info;

class EnterpriseManager : public DirectoryTest {
protected:
    void sign_in(uint32_t user_id) {
        auto* users = manager<qel::glb::iuser_mgr>(L"iuser_mgr");
        users->lock();
        users->user->user_id = user_id;
        users->unlock();
    }
};

TEST_F(EnterpriseManager, AddingReplacingAndRemovingEnterprises) {
    EXPECT_EQ(directory()->add_ent(0, true), nullptr);
    EXPECT_EQ(logged(QEL_ERROR | QEL_LM_EMERG, L"enterprise_mgr_impl::add_ent ent_id is 0!"), 1);
    EXPECT_EQ(directory()->get_ent_count(), 0);

    ienterprise_info* first = directory()->add_ent(5, false);
    ASSERT_NE(first, nullptr);
    first->add_dep(L"0", nullptr, nullptr);
    EXPECT_EQ(directory()->add_ent(5, false), first);
    ienterprise_info* replaced = directory()->add_ent(5, true);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->get_depart_count(), -1);
    EXPECT_EQ(directory()->get_ent(5, false), replaced);
    EXPECT_EQ(directory()->get_ent_count(), 1);

    // Until the caller sets the enterprise's own id, remove_ent finds nothing.
    EXPECT_TRUE(directory()->remove_ent(5));
    EXPECT_EQ(directory()->get_ent_count(), 1);
    replaced->set_ent_id(5);
    EXPECT_TRUE(directory()->remove_ent(5));
    EXPECT_EQ(directory()->get_ent_count(), 0);
    EXPECT_FALSE(directory()->remove_ent(0));
}

TEST_F(EnterpriseManager, UncachedDataIsAskedOfTheBridgeOnlyWhenWanted) {
    EXPECT_EQ(directory()->get_ent(9, false), nullptr);
    EXPECT_TRUE(bridge_.enterprises.empty());
    EXPECT_EQ(directory()->get_ent(9, true), nullptr);
    EXPECT_EQ(bridge_.enterprises, std::vector<uint32_t>{9});

    ienterprise_info* ent = enterprise(3);
    EXPECT_EQ(directory()->get_member_info(3, 7, false), nullptr);
    EXPECT_TRUE(bridge_.members.empty());
    EXPECT_EQ(directory()->get_member_info(3, 7, true), nullptr);
    iemployee_info* copy = nullptr;
    EXPECT_FALSE(directory()->get_ent_member_info(3, 7, &copy, true));
    EXPECT_EQ(bridge_.members, (std::vector<std::pair<uint32_t, uint32_t>>{{3, 7}, {3, 7}}));

    ent->add_emp(7, nullptr, 0, 0, nullptr, nullptr);
    ASSERT_TRUE(directory()->get_ent_member_info(3, 7, &copy, true));
    qel::kx::iface_holder<iemployee_info> held(copy);
    EXPECT_EQ(copy->get_user_id(), 7);
    EXPECT_EQ(bridge_.members.size(), 2u);
}

TEST_F(EnterpriseManager, ListsAcrossEnterprises) {
    sign_in(1);
    ienterprise_info* a = enterprise(10);
    ienterprise_info* b = enterprise(20);
    enterprise(30);
    for (ienterprise_info* ent : {a, b}) {
        idepart_info* d = ent->add_dep(L"1", nullptr, nullptr);
        d->set_name(L"Sales");
        ent->add_emp(7, d, 0, 0, nullptr, nullptr)->set_real_name(L"张三");
    }
    b->add_emp(8, nullptr, 0, 0, nullptr, nullptr)->set_real_name(L"李四");

    qel::kx::ivec_str* names = nullptr;
    ASSERT_TRUE(directory()->get_member_names(7, &names));
    EXPECT_EQ(taken(names), std::vector<std::wstring>{L"张三"});
    qel::kx::ivec_uint32* ids = nullptr;
    ASSERT_TRUE(directory()->get_ents_of_member(7, &ids));
    auto of_seven = taken(ids);
    std::sort(of_seven.begin(), of_seven.end());
    EXPECT_EQ(of_seven, (std::vector<uint32_t>{10, 20}));
    ASSERT_TRUE(directory()->get_ents_of_member(1, &ids));
    EXPECT_EQ(taken(ids).size(), 3u);
    EXPECT_TRUE(directory()->is_member_in_any_ent(8));
    EXPECT_FALSE(directory()->is_member_in_any_ent(9));

    qel::kx::ivec_str* dep_ids = nullptr;
    ASSERT_TRUE(directory()->get_depart_id_list(7, &dep_ids));
    EXPECT_EQ(taken(dep_ids), (std::vector<std::wstring>{L"1", L"1"}));
    qel::glb::idepart_info_vec* departments = nullptr;
    ASSERT_TRUE(directory()->get_depart_list(7, &departments));
    ASSERT_EQ(departments->size(), 2);
    for (idepart_info* copy : *departments->data()) {
        EXPECT_STREQ(copy->get_name(), L"Sales");
        copy->release();
    }
    departments->release();

    qel::kx::istr* name = nullptr;
    EXPECT_FALSE(directory()->get_depart_name(99, L"1", &name));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->c_str(), L"");
    name->release();
    ASSERT_TRUE(directory()->get_depart_name(10, L"1", &name));
    EXPECT_STREQ(name->c_str(), L"Sales");
    name->release();

    qel::kx::ivec_uint32* members = nullptr;
    EXPECT_TRUE(directory()->get_member_list(10, L"missing", &members));
    EXPECT_EQ(members, nullptr);
    EXPECT_FALSE(directory()->get_member_list(10, L"", &members));
}

TEST_F(EnterpriseManager, SmallTablesKeepWhatTheCallersGive) {
    directory()->set_pending_count(4, L"d", -5);
    EXPECT_EQ(directory()->get_pending_count(4, L"d"), 0);
    directory()->set_pending_count(4, L"d", 3);
    directory()->set_pending_count2(4, L"d", 6);
    EXPECT_EQ(directory()->get_pending_count(4, L"d"), 3);
    EXPECT_EQ(directory()->get_pending_count2(4, L"d"), 6);
    EXPECT_EQ(directory()->get_pending_count(4, L"e"), 0);
    EXPECT_EQ(directory()->get_pending_count2(5, L"d"), 0);
    EXPECT_EQ(directory()->get_int_value(12), 0);
    directory()->set_int_value(12, -3);
    EXPECT_EQ(directory()->get_int_value(12), -3);
    directory()->set_master_ent(44);
    EXPECT_EQ(directory()->get_master_ent(), 44);

    enterprise(7)->set_full_name(L"Acme");
    EXPECT_TRUE(directory()->find_ent_by_name(L"Acme"));
    EXPECT_FALSE(directory()->find_ent_by_name(L"acme"));
    directory()->clear();
    EXPECT_EQ(directory()->get_ent_count(), 0);
    EXPECT_EQ(directory()->get_pending_count(4, L"d"), 3);
}

TEST_F(EnterpriseManager, EnterpriseRecordsStartFromDefaultsAndCloneWithoutTheTree) {
    void* made = nullptr;
    ASSERT_TRUE(bank_->query_interface_by_iid(&made, 2004));
    qel::kx::iface_holder<ienterprise_info> ent(static_cast<ienterprise_info*>(made));
    EXPECT_EQ(ent->iid(), 2004);
    EXPECT_EQ(ent->get_ent_id(), -1);
    EXPECT_EQ(ent->get_version(), -1);
    EXPECT_EQ(ent->get_open_information(), -1);
    EXPECT_STREQ(ent->get_full_name()->c_str(), L"");
    ent->set_full_name(L"Acme");
    ent->set_join_time(1700);
    ent->add_dep(L"0", nullptr, nullptr);
    ent->add_emp(7, nullptr, 0, 0, nullptr, nullptr);
    ienterprise_info* copy = nullptr;
    ASSERT_TRUE(ent->clone(&copy));
    qel::kx::iface_holder<ienterprise_info> held(copy);
    EXPECT_STREQ(copy->get_full_name()->c_str(), L"Acme");
    EXPECT_EQ(copy->get_join_time(), 1700);
    EXPECT_EQ(copy->get_depart_count(), -1);
    EXPECT_EQ(copy->get_employee_count(), 0);

    ASSERT_TRUE(bank_->query_interface_by_iid(&made, 2003));
    qel::kx::iface_holder<iemployee_info> employee(static_cast<iemployee_info*>(made));
    EXPECT_EQ(employee->get_identity(), -1);
    EXPECT_NE(employee->get_real_name(), nullptr);
}

TEST_F(EnterpriseManager, AuthorityEntriesAndTheCreatedEnterpriseCount) {
    auto* authority = manager<qel::glb::iuser_auth_mgr>(L"iuser_auth_mgr");
    authority->set_auth(1, L"a", 4);
    authority->set_auth(2, L"", 2);
    authority->set_auth(3, L"", 0);
    struct auth_case {
        int32_t key;
        const wchar_t* text;
        bool granted;
    };
    for (const auth_case& c : {auth_case{1, L"a", true}, auth_case{1, L"x", false}, auth_case{2, L"x", true},
                               auth_case{3, L"x", false}, auth_case{4, L"x", false}, auth_case{2, L"", false},
                               auth_case{2, nullptr, false}}) {
        EXPECT_EQ(authority->has_auth(c.key, c.text), c.granted) << c.key;
    }
    authority->set_auth(1, L"x", 4);
    EXPECT_TRUE(authority->has_auth(1, L"x"));
    authority->remove_auth(1);
    EXPECT_FALSE(authority->has_auth(1, L"a"));
    EXPECT_EQ(authority->get_auth_flag(), 1u);
    authority->set_auth_flag(false);
    EXPECT_EQ(authority->get_auth_flag(), 0u);

    sign_in(42);
    for (uint32_t id = 1; id <= 4; ++id) enterprise(id)->set_user_create_number(42);
    enterprise(9)->set_user_create_number(43);
    EXPECT_EQ(directory()->get_created_ent_count(), 4);
    EXPECT_FALSE(authority->is_auth_level_high());
    enterprise(5)->set_user_create_number(42);
    EXPECT_TRUE(authority->is_auth_level_high());
}

}  // namespace
