#include "svcbridge/session_handler.h"

#include <parlo/types/session.h>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/statebank_wrapper.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/handle_request_result.h"
#include "svcbridge/session_params.h"

namespace qel::pub {

namespace ev = qel::kx::events;
using parlo::types::RecentSessionOption;

void SessionHandler::OnRecentSessionMaintain(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    const auto request =
        HandleRequestResult(QEL_WFILE, __LINE__, L"SessionHandler::OnRecentSessionMaintain", reqid, result);
    if (!request || request->params.empty()) return;
    const auto sessionId = request->Get<std::uint32_t>(session_params::kSessionId);
    const auto sessionType = request->Get<std::uint32_t>(session_params::kSessionType);
    const auto option = request->Get<RecentSessionOption>(session_params::kOption);
    QEL_LOG_INFO(L"SessionHandler::OnRecentSessionMaintain: session id[%u], option[%d]", sessionId,
                 static_cast<int>(option));
    if (result->resultcode != 200) return;
    notify_event(0, ev::EVT_RECENT_SESSION_UPDATE, result->resultcode, 0, nullptr);
    if (option == RecentSessionOption::ClearBadge)
        notify_event(0, ev::EVT_RECENT_SESSION_REMOVED, sessionId, sessionType, nullptr);
}

void SessionHandler::OnSessionClearAllBadge(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    const auto request =
        HandleRequestResult(QEL_WFILE, __LINE__, L"SessionHandler::OnSessionClearAllBadge", reqid, result);
    if (!request || request->params.empty()) return;
    if (!request->Get<bool>(session_params::kNotify) || result->resultcode != 200) return;
    notify_event(0, ev::EVT_SESSION_CLEAR_ALL_BADGE, 0, 0, nullptr);
    if (kx::statebank_wrapper* globalData = bridgeState().globalData; globalData && globalData->notice_center)
        globalData->notice_center->SetAllRead();
}

}  // namespace qel::pub
