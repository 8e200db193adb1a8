#include "parlo_clients/group_settings.h"

namespace parlo::service {

template class ServiceRequest<group::rows::SetupTopChat>;
}  // namespace parlo::service
