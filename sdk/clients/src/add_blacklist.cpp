#include "parlo_clients/group_lists.h"

namespace parlo::service {
template class ServiceRequest<group::rows::AddBlacklist>;
}
