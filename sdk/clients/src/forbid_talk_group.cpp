#include "parlo_clients/group_bans.h"
#include "parlo_tables/t_group_info.h"

namespace parlo::service {

template class ServiceRequest<group::rows::ForbidTalkGroup>;

void group::rows::ForbidTalkGroup::handleDB(std::int32_t groupNumber, std::int32_t duration) {
    if (group::localWriteFailed<database::user::TGroupInfo>([&](auto& table) {
            return table.setAllForbitTalk(static_cast<std::uint32_t>(groupNumber), duration);
        }))
        PARLO_LOGE << "setAllForbitTalk fail."
                   << " this->groupNumber=" << groupNumber << ",";
}
}  // namespace parlo::service
