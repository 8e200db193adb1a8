#include "parlo_clients/get_group_public_infos.h"

namespace parlo::service {

template class ServiceRequest<group::rows::GetGroupPublicInfos>;

}  // namespace parlo::service
