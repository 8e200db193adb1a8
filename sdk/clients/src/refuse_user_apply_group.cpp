#include "parlo_clients/group_membership.h"

namespace parlo::service {

template class ServiceRequest<group::rows::RefuseUserApplyGroup>;
}  // namespace parlo::service
