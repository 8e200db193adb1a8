#include "parlo_clients/enter_membership_commands.h"

namespace parlo::service {

template class ServiceRequest<enter::rows::RefuseEnterInvite>;
}  // namespace parlo::service
