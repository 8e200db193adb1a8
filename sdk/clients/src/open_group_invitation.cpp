#include "parlo_clients/group_membership.h"
#include "parlo_tables/t_group_info.h"

namespace parlo::service {

template class ServiceRequest<group::rows::OpenGroupInvitation>;

void group::rows::OpenGroupInvitation::handleDB(std::int32_t groupNumber) {
    if (group::localWriteFailed<database::user::TGroupInfo>([&](auto& table) {
            return table.setOpenInvitation(static_cast<std::uint32_t>(groupNumber),
                                           rpc_shared::GroupOpenInvitation::GROUP_OPEN_INVITATION_ENABLE);
        }))
        PARLO_LOGE << "setOpenInvitation fail."
                   << " this->groupNumber=" << groupNumber << ",";
}
}  // namespace parlo::service
