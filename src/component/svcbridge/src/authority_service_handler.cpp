#include "svcbridge/authority_service_handler.h"

#include <string>

#include "interface/event_ids.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/handler_support.h"
#include "svcbridge/result_callback.h"

namespace qel::pub {

void AuthorityServiceHandler::OnGetOpenJssdkAuthorityByToken(std::uint32_t reqid,
                                                             std::shared_ptr<OpenJssdkResult> result) {
    // The common data keeps the shared result itself, so the frame's reference is not enough.
    std::shared_ptr<OpenJssdkResult> granted = result;
    RunResultCallback(QEL_CALLBACK_SITE(L"AuthorityServiceHandler::OnGetOpenJssdkAuthorityByToken"), reqid,
                      std::move(result),
                      [&granted, reqid](const FiledArguments& arguments, OpenJssdkResult& answer) {
                          qel::glb::icommon_data_mgr* data = commonData();
                          if (answer.resultcode == 200) {
                              if (data) data->add_jssdk_token(granted);
                          } else {
                              // The token the page presented loses what an earlier answer granted.
                              const auto token = arguments.Get<std::wstring>(0);
                              if (data) data->erase_jssdk_token(token.c_str());
                          }
                          notify_event(0, qel::kx::events::EVT_GET_OPEN_JSSDK_AUTHORITY_RESULT, reqid,
                                       answer.resultcode, nullptr);
                      });
}

}  // namespace qel::pub
