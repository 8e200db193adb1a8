#include "parlo_clients/enter_membership_commands.h"

namespace parlo::service {

template class ServiceRequest<enter::rows::InviteUserJoinEnter>;

// Empty when no reply was read.
void enter::rows::InviteUserJoinEnter::fill(Record& record, const Reply& reply) {
    record.mobile = common::Utils::toUnicode(reply.mobile);
}

}  // namespace parlo::service
