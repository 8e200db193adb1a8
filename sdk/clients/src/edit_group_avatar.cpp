#include "parlo_clients/group_settings.h"
#include "parlo_tables/t_group_info.h"

namespace parlo::service {

template class ServiceRequest<group::rows::EditGroupAvatar>;

void group::rows::EditGroupAvatar::handleDB(std::int32_t groupNumber, const std::string& avatar) {
    if (group::localWriteFailed<database::user::TGroupInfo>(
            [&](auto& table) { return table.setAvatar(static_cast<std::uint32_t>(groupNumber), avatar); }))
        PARLO_LOGE << "setAvatar fail."
                   << " groupNumber=" << groupNumber << ","
                   << " avatar=" << avatar << ",";
}
}  // namespace parlo::service
