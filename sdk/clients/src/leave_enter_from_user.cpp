#include "parlo_clients/enter_membership_commands.h"
#include "parlo_clients/enter_row_removals.h"

namespace parlo::service {

template class ServiceRequest<enter::rows::LeaveEnterFromUser>;

void enter::rows::LeaveEnterFromUser::handleDB(std::int32_t enterId) {
    removeEnterpriseRows(static_cast<std::uint32_t>(enterId),
                         "parlo::service::enter::LeaveEnterFromUser::handleDB");
}

}  // namespace parlo::service
