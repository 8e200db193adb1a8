// The presence facade.

#include "parlo/service/status.h"

#include "parlo_core/log.h"
#include "parlo_services/im/presence_services.h"
#include "parlo_services/im/status_services.h"
#include "parlo_services/service_center_mgr.h"

namespace parlo::service {

Status& Status::operator=(const Status&) = default;
Status& Status::operator=(Status&&) = default;

std::uint32_t Status::ChangeStatus(types::IMStatus status,
                                   result::ResultCallback<result::BaseResult> callback) {
    return manager::serviceCenterMgr.doService<im::ChangeStatusService>(callback, status);
}

std::uint32_t Status::GetDeviceStatus(result::ResultCallback<result::DeviceStatusResult> callback) {
    return manager::serviceCenterMgr.doService<im::GetDeviceStatus>(callback);
}

std::uint32_t Status::GetUserStatus(std::uint32_t userId,
                                    result::ResultCallback<result::UserStatusResult> callback) {
    PARLO_LOGI << " userId=" << userId << ",";
    return GetUsersStatus({userId}, callback);
}

// The request filter counts a list by its sorted values; the request sends them as given.
std::uint32_t Status::GetUsersStatus(const std::list<std::uint32_t>& userIds,
                                     result::ResultCallback<result::UserStatusResult> callback) {
    return manager::serviceCenterMgr.doService<im::GetUserStatusService>(callback, userIds);
}

}  // namespace parlo::service
