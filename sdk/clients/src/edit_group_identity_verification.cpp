#include "parlo_clients/group_settings.h"
#include "parlo_tables/t_group_info.h"

namespace parlo::service {

template class ServiceRequest<group::rows::EditGroupIdentityVerification>;

void group::rows::EditGroupIdentityVerification::handleDB(
    std::int32_t groupNumber, rpc_shared::GroupIdentityVerification::type identityVerification) {
    if (group::localWriteFailed<database::user::TGroupInfo>([&](auto& table) {
            return table.setIdentityVerification(static_cast<std::uint32_t>(groupNumber),
                                                 identityVerification);
        }))
        PARLO_LOGE << "setIdentityVerification fail."
                   << " this->groupNumber=" << groupNumber << ","
                   << " (int)this->identityVerification=" << static_cast<int>(identityVerification) << ",";
}
}  // namespace parlo::service
