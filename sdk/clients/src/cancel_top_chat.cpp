#include "parlo_clients/group_settings.h"

namespace parlo::service {

template class ServiceRequest<group::rows::CancelTopChat>;
}  // namespace parlo::service
