#include "svcbridge/status_handler.h"

#include <parlo/types/presence.h>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/handle_request_result.h"
#include "svcbridge/session_params.h"

namespace qel::pub {

namespace ev = qel::kx::events;
using parlo::types::IMStatus;

void StatusHandler::OnChangeStatus(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    const auto request =
        HandleRequestResult(QEL_WFILE, __LINE__, L"StatusHandler::OnChangeStatus", reqid, result);
    if (!request) return;
    const auto status = request->Get<IMStatus>(session_params::kStatus);
    QEL_LOG_INFO(L"StatusHandler::OnChangeStatusResult(): IMStatus[%d]", static_cast<int>(status));
    if (result->resultcode == 200 && status == IMStatus::Offline)
        notify_event(0, ev::WM_GLB_IM2UI_IM_DISCNNT, 0, 0, nullptr);
    notify_event(0, ev::EVT_USER_STATUS_UPDATE, result->resultcode, 0, nullptr);
}

void StatusHandler::OnGetUserStatus(std::uint32_t reqid, std::shared_ptr<UserStatusResult> result) {
    HandleRequestResult(QEL_WFILE, __LINE__, L"StatusHandler::OnGetUserStatus", reqid, result);
}

void StatusHandler::OnGetUsersStatus(std::uint32_t reqid, std::shared_ptr<UserStatusResult> result) {
    HandleRequestResult(QEL_WFILE, __LINE__, L"StatusHandler::OnGetUsersStatus", reqid, result);
}

}  // namespace qel::pub
