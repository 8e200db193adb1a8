#include "svcbridge/contact_records.h"

#include "interface/statebank_wrapper.h"
#include "svcbridge/bridge_state.h"

namespace qel::pub {
namespace {

kx::statebank_wrapper* globals() {
    return bridgeState().globalData.load();
}

}  // namespace

void removeFriendLocally(std::uint32_t friendNumber) {
    if (qel::glb::ibuddy_mgr* friends = friendManager()) friends->RemoveFriend(friendNumber);
    if (qel::glb::iuser_lst_mgr* users = userListManager()) users->clean_user_buddy_info(friendNumber);
}

kx::iface_holder<qel::glb::iuser_info> userRecordFor(std::uint32_t userNumber, bool makeWhenMissing) {
    qel::glb::iuser_info* record = nullptr;
    if (qel::glb::iuser_lst_mgr* users = userListManager())
        if (users->get_user_copy(userNumber, &record, false))
            return kx::iface_holder<qel::glb::iuser_info>(record);
    record = nullptr;
    kx::statebank_wrapper* table = globals();
    if (makeWhenMissing && table && table->root && !table->root->create_user_info(&record)) record = nullptr;
    return kx::iface_holder<qel::glb::iuser_info>(record);
}

}  // namespace qel::pub
