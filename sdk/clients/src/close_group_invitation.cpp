#include "parlo_clients/group_membership.h"
#include "parlo_tables/t_group_info.h"

namespace parlo::service {

template class ServiceRequest<group::rows::CloseGroupInvitation>;

void group::rows::CloseGroupInvitation::handleDB(std::int32_t groupNumber) {
    if (group::localWriteFailed<database::user::TGroupInfo>([&](auto& table) {
            return table.setMemberInvitationFlag(
                static_cast<std::uint32_t>(groupNumber),
                rpc_shared::GroupMemberInvitationFlag::GROUP_MEMBER_INVITATION_FLAG_ADMIN);
        }))
        PARLO_LOGE << "setMemberInvitationFlag fail."
                   << " this->groupNumber=" << groupNumber << ",";
}
}  // namespace parlo::service
