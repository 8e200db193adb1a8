#pragma once

// The managers of the registered global data, reached through the module's table: every handler
// asks here. Each is null (the number 0) while no global data is registered.

#include <cstdint>

#include "interface/directory_interface.h"
#include "interface/ipemo_op.h"

namespace qel::pub {

qel::glb::itribe_mgr* tribeManager();
qel::glb::iuser_lst_mgr* userListManager();
qel::glb::iuser_mgr* userManager();
qel::glb::iperson_mgr* personManager();
qel::glb::ibuddy_mgr* friendManager();
qel::glb::ibuddy_group_mgr* friendGroupManager();
qel::glb::ienterprise_mgr* enterpriseDirectory();
qel::glb::iuser_auth_mgr* userAuthority();
qel::glb::icommon_data_mgr* commonData();

// The signed-in user's number, read under the user manager's lock.
std::uint32_t signedInUserNumber();

}  // namespace qel::pub
