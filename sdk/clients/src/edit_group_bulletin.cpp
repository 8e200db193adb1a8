#include "parlo_clients/group_settings.h"
#include "parlo_tables/t_group_info.h"

namespace parlo::service {

template class ServiceRequest<group::rows::EditGroupBulletin>;

void group::rows::EditGroupBulletin::handleDB(std::int32_t groupNumber, const std::string& bulletin) {
    if (group::localWriteFailed<database::user::TGroupInfo>([&](auto& table) {
            return table.setBulletin(static_cast<std::uint32_t>(groupNumber), bulletin);
        }))
        PARLO_LOGE << "setBulletin fail."
                   << " groupNumber=" << groupNumber << ","
                   << " bulletin=" << bulletin << ",";
}
}  // namespace parlo::service
