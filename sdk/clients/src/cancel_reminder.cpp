#include "parlo_clients/group_settings.h"
#include "parlo_tables/t_group_info.h"

namespace parlo::service {

template class ServiceRequest<group::rows::CancelReminder>;

void group::rows::CancelReminder::handleDB(std::int32_t groupNumber) {
    if (group::localWriteFailed<database::user::TGroupInfo>([&](auto& table) {
            return table.setReminder(static_cast<std::uint32_t>(groupNumber),
                                     rpc_shared::Reminder::REMINDER_NO);
        }))
        PARLO_LOGE << "setReminder fail."
                   << " this->groupNumber=" << groupNumber << ",";
}
}  // namespace parlo::service
