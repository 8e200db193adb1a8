#include "svcbridge/parlo_session_impl.h"

#include <parlo/service/session.h>

#include "svcbridge/request_mgr.h"
#include "svcbridge/session_handler.h"

namespace qel::pub {

using parlo::service::Session;

uint32_t ParloSessionImpl::RecentSessionMaintain(uint32_t sessionId, uint32_t sessionType,
                                                 parlo::types::RecentSessionOption option) {
    return requestMgr().DoRequest(Session::RecentSessionMaintain,
                                  "parlo::service::Session::RecentSessionMaintain",
                                  SessionHandler::OnRecentSessionMaintain, sessionId, sessionType, option);
}

uint32_t ParloSessionImpl::SessionClearAllBadge(bool notify) {
    const uint32_t id = Session::SessionClearAllBadge(SessionHandler::OnSessionClearAllBadge);
    requestMgr().AddRequest(id, MakeParamList(notify), "");
    return id;
}

ParloSessionImpl& sessionFacade() {
    static ParloSessionImpl facade;
    return facade;
}

}  // namespace qel::pub
