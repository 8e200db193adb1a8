#include "parlo_clients/advanced_search_group.h"

namespace parlo::service {

template class ServiceRequest<group::rows::AdvancedSearchGroup>;

}  // namespace parlo::service
