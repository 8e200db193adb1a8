#include "bridge_globals.h"

namespace svcbridge_test {
namespace {

template <class T>
void bind(statebank::dll_object& bank, qel::kx::glb_holder<T>& holder, const wchar_t* name) {
    void* found = nullptr;
    ASSERT_TRUE(bank.query_interface(&found, name)) << name;
    *holder.out() = static_cast<T*>(found);
}

}  // namespace

void BindGlobalData(statebank::dll_object& bank, qel::kx::statebank_wrapper& table) {
    bind(bank, table.root, L"ipemo_op");
    bind(bank, table.user_mgr, L"iuser_mgr");
    bind(bank, table.user_lst_mgr, L"iuser_lst_mgr");
    bind(bank, table.buddy_mgr, L"ibuddy_mgr");
    bind(bank, table.buddy_group_mgr, L"ibuddy_group_mgr");
    bind(bank, table.notice_center, L"inotice_center_mgr");
    bind(bank, table.busi_notice_center, L"ibusi_notice_center_mgr");
    bind(bank, table.common_data_mgr, L"icommon_data_mgr");
}

}  // namespace svcbridge_test
