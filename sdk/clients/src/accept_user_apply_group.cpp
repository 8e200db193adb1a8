#include "parlo_clients/group_membership.h"

namespace parlo::service {

template class ServiceRequest<group::rows::AcceptUserApplyGroup>;
}  // namespace parlo::service
