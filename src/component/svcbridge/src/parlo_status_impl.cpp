#include "svcbridge/parlo_status_impl.h"

#include <parlo/service/status.h>

#include "svcbridge/request_mgr.h"
#include "svcbridge/status_handler.h"

namespace qel::pub {

using parlo::service::Status;

uint32_t ParloStatusImpl::ChangeStatus(parlo::types::IMStatus status) {
    return requestMgr().DoRequest(Status::ChangeStatus, "parlo::service::Status::ChangeStatus",
                                  StatusHandler::OnChangeStatus, status);
}

uint32_t ParloStatusImpl::GetUserStatus(uint32_t userId) {
    return requestMgr().DoRequest(Status::GetUserStatus, "parlo::service::Status::GetUserStatus",
                                  StatusHandler::OnGetUserStatus, userId);
}

uint32_t ParloStatusImpl::GetUsersStatus(const std::list<uint32_t>& userIds) {
    return requestMgr().DoRequest(Status::GetUsersStatus, "parlo::service::Status::GetUsersStatus",
                                  StatusHandler::OnGetUsersStatus, userIds);
}

ParloStatusImpl& statusFacade() {
    static ParloStatusImpl facade;
    return facade;
}

}  // namespace qel::pub
