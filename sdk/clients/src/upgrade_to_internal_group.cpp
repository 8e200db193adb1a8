#include "parlo_clients/group_lifecycle.h"
#include "parlo_tables/t_group_info.h"

namespace parlo::service {

template class ServiceRequest<group::rows::UpgradeToInternalGroup>;

// The enterprise id sent is not written: the stored one stays.
void group::rows::UpgradeToInternalGroup::handleDB(std::int32_t groupNumber, std::int32_t) {
    if (group::localWriteFailed<database::user::TGroupInfo>(
            [&](auto& table) { return table.setGroupType(static_cast<std::uint32_t>(groupNumber), 1); }))
        PARLO_LOGE << "setGroupType fail."
                   << " groupNumber=" << groupNumber << ",";
}

}  // namespace parlo::service
