#include "parlo_clients/group_settings.h"
#include "parlo_tables/t_group_info.h"

namespace parlo::service {

template class ServiceRequest<group::rows::EditGroupName>;

void group::rows::EditGroupName::handleDB(std::int32_t groupNumber, const std::string& groupName) {
    if (group::localWriteFailed<database::user::TGroupInfo>([&](auto& table) {
            return table.setGroupName(static_cast<std::uint32_t>(groupNumber), groupName);
        }))
        PARLO_LOGE << "setGroupName fail."
                   << " this->groupNumber=" << groupNumber << ","
                   << " this->groupName=" << groupName << ",";
}
}  // namespace parlo::service
