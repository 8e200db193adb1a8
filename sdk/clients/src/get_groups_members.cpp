#include "parlo_clients/get_groups_members.h"

#include "parlo_managers/group_mgr.h"

namespace parlo::service {

template class ServiceRequest<group::rows::GetGroupsMembers>;

namespace group {

void GetGroupsMembers::onCompleted(Reply& completed) {
    logCompleted(completed);
    if (completed.resultcode != RESULT_SUCCESS) return;
    // Each group on its own: an item that fails or cannot be stored leaves the others stored.
    for (const auto& item : completed.result) {
        PARLO_LOGI << " item.groupNumber=" << item.groupNumber << ","
                   << " item.resultcode=" << item.resultcode << ","
                   << " item.resultmsg=" << item.resultmsg << ","
                   << " item.result.size()=" << item.result.size() << ",";
        if (item.resultcode != RESULT_SUCCESS) continue;
        if (!manager::groupMgr.saveGroupMembers(static_cast<std::uint32_t>(item.groupNumber), item.result,
                                                true))
            PARLO_LOGE << "saveGroupMembers failed. "
                       << " item.groupNumber=" << item.groupNumber << ",";
    }
}

}  // namespace group
}  // namespace parlo::service
