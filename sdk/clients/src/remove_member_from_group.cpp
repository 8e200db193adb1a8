#include "parlo_clients/group_membership.h"
#include "parlo_tables/t_group_member_info.h"

namespace parlo::service {

template class ServiceRequest<group::rows::RemoveMemberFromGroup>;

// A member without a local row (2) is no failure; the group's member count stays as it is.
void group::rows::RemoveMemberFromGroup::handleDB(std::int32_t groupNumber, std::int32_t reqUserNumber) {
    if (group::localWriteFailed<database::user::TGroupMemberInfo>([&](auto& table) {
            return table.removeMember(static_cast<std::uint32_t>(groupNumber),
                                      static_cast<std::uint32_t>(reqUserNumber)) != 1;
        }))
        PARLO_LOGE << "removeMember fail."
                   << " this->groupNumber=" << groupNumber << ","
                   << " this->reqUserNumber=" << reqUserNumber << ",";
}
}  // namespace parlo::service
