#include "svcbridge/handler_support.h"

#include "interface/event_param.h"
#include "interface/log_interface.h"
#include "interface/statebank_wrapper.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/handle_request_result.h"

namespace qel::pub {

std::shared_ptr<RequestParam> CompleteRequest(
    const wchar_t* sourceFile, std::int32_t line, const wchar_t* handlerName, std::uint32_t reqid,
    const std::shared_ptr<parlo::service::result::BaseResult>& result) {
    auto request = HandleRequestResult(sourceFile, line, handlerName, reqid, result);
    if (!request)
        log_interface::instance()->write(QEL_BUG | QEL_LM_ERROR, sourceFile, line,
                                         L"%ls(): reqid %u is not filed, nothing posted", handlerName, reqid);
    return request;
}

kx::istr* NewText(const std::wstring& text) {
    return new kx::str_impl(text);
}

qel::glb::icommon_data_mgr* commonData() {
    qel::kx::statebank_wrapper* globalData = bridgeState().globalData;
    return globalData ? globalData->common_data_mgr.get() : nullptr;
}

}  // namespace qel::pub
