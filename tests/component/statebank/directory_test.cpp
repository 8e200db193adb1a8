// The light directory records and the enterprise URL table.
#include "statebank_fixture.h"

namespace {

class Directory : public StatebankTest {
protected:
    template <class T>
    qel::kx::iface_holder<T> made(int32_t id) {
        void* out = nullptr;
        EXPECT_TRUE(bank_->query_interface_by_iid(&out, id)) << id;
        return qel::kx::iface_holder<T>(static_cast<T*>(out));
    }
};

TEST_F(Directory, NewRecordsStartFromTheirDefaults) {
    auto enterprise = made<qel::glb::iglobal_enterprise_info>(2013);
    EXPECT_EQ(enterprise->ent_id, -1);
    EXPECT_EQ(enterprise->version, -1);
    EXPECT_EQ(enterprise->open_information, -1);
    EXPECT_EQ(enterprise->state, 0);
    EXPECT_STREQ(enterprise->full_name->c_str(), L"");
    EXPECT_EQ(made<qel::glb::iglobal_employee_info>(2015)->identity, -1);
    EXPECT_STREQ(made<qel::glb::iglobal_depart_info>(2014)->name(), L"iglobal_depart_info");
}

TEST_F(Directory, EmployeeCopiesLeaveExtraValueBehind) {
    auto employee = made<qel::glb::iglobal_employee_info>(2015);
    employee->user_id = 9;
    employee->real_name->assign(L"王五");
    employee->update_time = 1700000000;
    employee->extra_value = 5;
    qel::glb::iglobal_employee_info* copy = nullptr;
    ASSERT_TRUE(employee->clone(&copy));
    qel::kx::iface_holder<qel::glb::iglobal_employee_info> held(copy);
    EXPECT_EQ(copy->user_id, 9u);
    EXPECT_STREQ(copy->real_name->c_str(), L"王五");
    EXPECT_EQ(copy->update_time, 1700000000);
    EXPECT_EQ(copy->extra_value, 0);
    EXPECT_FALSE(copy->copy_from(nullptr));
    EXPECT_STREQ(copy->real_name->c_str(), L"王五");
}

TEST_F(Directory, EnterpriseUrlsKeepTheFirstValuePerKey) {
    auto* urls = manager<qel::glb::ient_url_config_mgr>(L"ient_url_config_mgr");
    urls->set_url(7, L"a", L"x");
    urls->set_url(7, L"a", L"y");
    urls->set_url(8, L"b", L"z");
    EXPECT_STREQ(urls->get_url(7, L"a"), L"x");
    EXPECT_EQ(urls->get_url(8, L"a"), nullptr);
    EXPECT_EQ(urls->get_url(7, L"A"), nullptr);
    EXPECT_EQ(urls->get_url(9, L"b"), nullptr);
}

}  // namespace
