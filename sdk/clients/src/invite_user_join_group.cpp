#include "parlo_clients/group_membership.h"

namespace parlo::service {

template class ServiceRequest<group::rows::InviteUserJoinGroup>;
void group::rows::InviteUserJoinGroup::fill(Record& record, const Reply& reply) {
    record.userNumber = static_cast<std::uint32_t>(reply.userNumber);
}

}  // namespace parlo::service
