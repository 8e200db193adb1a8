// The recent-session facade.

#include "parlo/service/session.h"

#include "parlo_services/im/session_upkeep_services.h"
#include "parlo_services/service_center_mgr.h"

namespace parlo::service {

Session& Session::operator=(const Session&) = default;
Session& Session::operator=(Session&&) = default;

std::uint32_t Session::RecentSessionMaintain(std::uint32_t sessionId, std::uint32_t sessionType,
                                             types::RecentSessionOption option,
                                             result::ResultCallback<result::BaseResult> callback) {
    return manager::serviceCenterMgr.doService<im::RecentSessionMaintainService>(callback, sessionId,
                                                                                 sessionType, option);
}

std::uint32_t Session::SessionClearAllBadge(result::ResultCallback<result::BaseResult> callback) {
    return RecentSessionMaintain(0, 0, types::RecentSessionOption::ClearBadge, callback);
}

}  // namespace parlo::service
