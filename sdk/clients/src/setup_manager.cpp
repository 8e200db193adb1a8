#include "parlo_clients/group_bans.h"
#include "parlo_tables/t_group_member_info.h"

namespace parlo::service {

template class ServiceRequest<group::rows::SetupManager>;

void group::rows::SetupManager::handleDB(std::int32_t groupNumber, std::int32_t reqUserNumber) {
    if (group::localWriteFailed<database::user::TGroupMemberInfo>([&](auto& table) {
            return table.setMemberIdentity(static_cast<std::uint32_t>(groupNumber),
                                           static_cast<std::uint32_t>(reqUserNumber),
                                           rpc_shared::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_ADMIN);
        }))
        PARLO_LOGE << "setMemberIdentity fail."
                   << " this->groupNumber=" << groupNumber << ","
                   << " this->reqUserNumber=" << reqUserNumber << ",";
}
}  // namespace parlo::service
