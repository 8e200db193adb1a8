#include "parlo_clients/group_bans.h"
#include "parlo_tables/t_group_member_info.h"

namespace parlo::service {

template class ServiceRequest<group::rows::ForbidTalkGroupUser>;

void group::rows::ForbidTalkGroupUser::handleDB(std::int32_t groupNumber, std::int32_t reqUserNumber,
                                                std::int32_t duration) {
    if (group::localWriteFailed<database::user::TGroupMemberInfo>([&](auto& table) {
            return table.setForbidTalk(static_cast<std::uint32_t>(groupNumber),
                                       static_cast<std::uint32_t>(reqUserNumber), mutedState(duration));
        }))
        PARLO_LOGE << "setForbidTalk fail."
                   << " this->groupNumber=" << groupNumber << ","
                   << " this->reqUserNumber=" << reqUserNumber << ","
                   << " this->duration=" << static_cast<std::uint32_t>(duration) << ",";
}
}  // namespace parlo::service
