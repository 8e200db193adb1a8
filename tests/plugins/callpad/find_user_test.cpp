// The peer behind a number over the real global data (statebank's module, its user list and
// directory filled as the bridge fills them).

#include <gtest/gtest.h>
#include <string>

#include "directory_fixture.h"
#include "framework/text.h"
#include "interface/statebank_wrapper.h"
#include "number_helpers.h"

namespace qel::callpad {
namespace {

class CallpadFindUser : public DirectoryTest {
protected:
    void SetUp() override {
        DirectoryTest::SetUp();
        *globals_.enterprise_mgr.out() = directory();
        *globals_.user_lst_mgr.out() = manager<glb::iuser_lst_mgr>(L"iuser_lst_mgr");
        // A known user with a mobile number.
        void* made = nullptr;
        ASSERT_TRUE(bank_->query_interface_by_iid(&made, 2012));
        kx::iface_holder<glb::iuser_info> known(static_cast<glb::iuser_info*>(made));
        known->user_id = 10001001;
        known->nickname->assign(L"王五");
        known->bind_mobile->assign(L"13800138000");
        globals_.user_lst_mgr->update_user(known.get(), true);
        // Two enterprises: the first member by user id, the second by her telephones.
        enterprise(1)->add_emp(10002001, nullptr, 0, 0, nullptr, nullptr)->set_real_name(L"张三");
        glb::iemployee_info* second = enterprise(2)->add_emp(10002002, nullptr, 0, 0, nullptr, nullptr);
        second->set_real_name(L"李四");
        second->set_tel_office(L"01065521234");
        second->set_tel_fix(L"1234");
        second->set_mobile(L"13900139000");
    }
    kx::statebank_wrapper globals_;
};

TEST_F(CallpadFindUser, KnownUsersFirstThenEveryEmployeeByIdOrTelephone) {
    struct lookup_case {
        const wchar_t* number;
        bool found;
        const wchar_t* user_id;
        const wchar_t* name;
    };
    const lookup_case cases[] = {
        {L"10001001", true, L"10001001", L"王五"},      // the known user's number
        {L"13800138000", true, L"10001001", L"王五"},   // the known user's mobile
        {L"10002001", true, L"10002001", L"张三"},      // an employee's user id
        {L"01065521234", true, L"10002002", L"李四"},   // office telephone
        {L"1234", true, L"10002002", L"李四"},          // fixed telephone
        {L"13900139000", true, L"10002002", L"李四"},   // mobile
        {L"13900139001", false, L"-", L"-"},
        {L"", false, L"-", L"-"},
    };
    for (const lookup_case& c : cases) {
        std::wstring user_id = L"-";
        std::wstring name = L"-";
        EXPECT_EQ(find_user_by_phone(globals_, c.number, user_id, name), c.found) << kx::utility::wide_to_utf8(c.number);
        EXPECT_EQ(user_id, c.user_id) << kx::utility::wide_to_utf8(c.number);
        EXPECT_EQ(name, c.name) << kx::utility::wide_to_utf8(c.number);
    }
}

}  // namespace
}  // namespace qel::callpad
