#include "parlo_clients/group_membership.h"

namespace parlo::service {

template class ServiceRequest<group::rows::AcceptGroupInviteUser>;
}  // namespace parlo::service
