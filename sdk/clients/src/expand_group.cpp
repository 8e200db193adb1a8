#include "parlo_clients/group_lifecycle.h"

namespace parlo::service {
template class ServiceRequest<group::rows::ExpandGroup>;
}
