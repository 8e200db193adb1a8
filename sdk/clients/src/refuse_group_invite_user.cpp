#include "parlo_clients/group_membership.h"

namespace parlo::service {

template class ServiceRequest<group::rows::RefuseGroupInviteUser>;
}  // namespace parlo::service
