#include "svcbridge/authority_service_handler.h"

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/handle_request_result.h"

namespace qel::pub {

void AuthorityServiceHandler::OnGetOpenJssdkAuthorityByToken(std::uint32_t reqid,
                                                             std::shared_ptr<OpenJssdkResult> result) {
    if (!HandleRequestResult(QEL_WFILE, __LINE__, L"AuthorityServiceHandler::OnGetOpenJssdkAuthorityByToken",
                             reqid, result))
        return;
    notify_event(0, qel::kx::events::EVT_GET_OPEN_JSSDK_AUTHORITY_RESULT, result->resultcode, 0, nullptr);
}

}  // namespace qel::pub
