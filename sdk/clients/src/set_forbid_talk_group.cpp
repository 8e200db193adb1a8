#include "parlo_clients/group_bans.h"
#include "parlo_tables/t_group_info.h"

namespace parlo::service {

template class ServiceRequest<group::rows::SetForbidTalkGroup>;

void group::rows::SetForbidTalkGroup::handleDB(std::int32_t groupNumber, std::int16_t forbidTalk) {
    if (group::localWriteFailed<database::user::TGroupInfo>([&](auto& table) {
            return table.setAllForbitTalk(static_cast<std::uint32_t>(groupNumber), forbidTalk);
        }))
        PARLO_LOGE << "setAllForbitTalk fail."
                   << " this->groupNumber=" << groupNumber << ","
                   << " this->forbidTalk=" << forbidTalk << ",";
}
}  // namespace parlo::service
