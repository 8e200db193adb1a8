#include "parlo_clients/get_user_talk_status_group.h"

namespace parlo::service {

template class ServiceRequest<group::rows::GetUserTalkStatusGroup>;

void group::rows::GetUserTalkStatusGroup::fill(Record& record, const Reply& reply) {
    record.result.userNumber = static_cast<std::uint32_t>(reply.result.userNumber);
    record.result.groupNumber = static_cast<std::uint32_t>(reply.result.groupNumber);
    record.result.forbidTalk = static_cast<std::uint16_t>(reply.result.forbidTalk);
    record.result.type = static_cast<std::uint16_t>(reply.result.type);
    record.result.expired = static_cast<std::uint32_t>(reply.result.expired);
}

}  // namespace parlo::service
