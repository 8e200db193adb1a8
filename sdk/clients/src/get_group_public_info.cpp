#include "parlo_clients/get_group_public_info.h"

#include "parlo_managers/group_mgr.h"

namespace parlo::service {

template class ServiceRequest<group::rows::GetGroupPublicInfo>;

namespace group {

void GetGroupPublicInfo::onServiceThread() {
    const auto groupNumber = static_cast<std::uint32_t>(stored<0>());
    if (!manager::groupMgr.isGroupNeedUpdate(groupNumber)) {
        Reply local;
        local.resultcode = RESULT_SUCCESS;
        if (manager::groupMgr.getGroupPublicInfo(groupNumber, local.result)) {
            local.__isset.result = true;
            onCompleted(local);
            return;
        }
        PARLO_LOGE << " reqid=" << getReqid() << ", groupNumber=" << groupNumber
                   << ", getGroupPublicInfo failed.";
    }
    ServiceRequest::onServiceThread();
}

}  // namespace group
}  // namespace parlo::service
