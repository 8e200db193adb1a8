#include "parlo_clients/group_settings.h"
#include "parlo_tables/t_group_info.h"

namespace parlo::service {

template class ServiceRequest<group::rows::EditGroupSynopsis>;

void group::rows::EditGroupSynopsis::handleDB(std::int32_t groupNumber, const std::string& synopsis) {
    if (group::localWriteFailed<database::user::TGroupInfo>([&](auto& table) {
            return table.setSynopsis(static_cast<std::uint32_t>(groupNumber), synopsis);
        }))
        PARLO_LOGE << "setSynopsis fail."
                   << " this->groupNumber=" << groupNumber << ","
                   << " this->synopsis=" << synopsis << ",";
}
}  // namespace parlo::service
