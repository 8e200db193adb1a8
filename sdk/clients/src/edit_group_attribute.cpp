#include "parlo_clients/group_settings.h"
#include "parlo_tables/t_group_info.h"

namespace parlo::service {

template class ServiceRequest<group::rows::EditGroupAttribute>;

void group::rows::EditGroupAttribute::handleDB(std::int32_t groupNumber,
                                               rpc_shared::GroupAttribute::type attribute) {
    if (group::localWriteFailed<database::user::TGroupInfo>([&](auto& table) {
            return table.setAttribute(static_cast<std::uint32_t>(groupNumber), attribute);
        }))
        PARLO_LOGE << "setAttribute fail."
                   << " groupNumber=" << groupNumber << ","
                   << " (int)attribute=" << static_cast<int>(attribute) << ",";
}
}  // namespace parlo::service
