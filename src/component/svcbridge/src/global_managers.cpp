#include "svcbridge/global_managers.h"

#include <utility>

#include "interface/statebank_wrapper.h"
#include "svcbridge/bridge_state.h"

namespace qel::pub {
namespace {

// The manager `member` of the registered table, or null.
template <class Holder>
auto managerOf(Holder kx::statebank_wrapper::*member) -> decltype(std::declval<Holder&>().get()) {
    kx::statebank_wrapper* table = bridgeState().globalData;
    return table ? (table->*member).get() : nullptr;
}

}  // namespace

qel::glb::itribe_mgr* tribeManager() {
    return managerOf(&kx::statebank_wrapper::tribe_mgr);
}
qel::glb::iuser_lst_mgr* userListManager() {
    return managerOf(&kx::statebank_wrapper::user_lst_mgr);
}
qel::glb::iuser_mgr* userManager() {
    return managerOf(&kx::statebank_wrapper::user_mgr);
}
qel::glb::iperson_mgr* personManager() {
    return managerOf(&kx::statebank_wrapper::person_mgr);
}
qel::glb::ibuddy_mgr* friendManager() {
    return managerOf(&kx::statebank_wrapper::buddy_mgr);
}
qel::glb::ibuddy_group_mgr* friendGroupManager() {
    return managerOf(&kx::statebank_wrapper::buddy_group_mgr);
}
qel::glb::ienterprise_mgr* enterpriseDirectory() {
    return managerOf(&kx::statebank_wrapper::enterprise_mgr);
}
qel::glb::iuser_auth_mgr* userAuthority() {
    return managerOf(&kx::statebank_wrapper::user_auth_mgr);
}
qel::glb::icommon_data_mgr* commonData() {
    return managerOf(&kx::statebank_wrapper::common_data_mgr);
}

std::uint32_t signedInUserNumber() {
    kx::statebank_wrapper* table = bridgeState().globalData;
    return table ? static_cast<std::uint32_t>(table->user_mgr.get_user_number()) : 0;
}

}  // namespace qel::pub
