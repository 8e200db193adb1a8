#include "svcbridge/config_service_handler.h"

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/handle_request_result.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;

// 24177 with wparam 1 for the pre-login configuration and the login flag as lparam.
void postConfigEvent(bool beforeLogin) {
    BridgeState& state = bridgeState();
    const intptr_t askedByLogin =
        beforeLogin ? state.bIsLoginConfig.exchange(false) : state.bIsLoginConfig.load();
    notify_event(0, ev::WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS, beforeLogin ? 1 : 0, askedByLogin,
                 nullptr);
}

}  // namespace

void ConfigServiceHandler::OnGetConfigsNoLogin(std::uint32_t reqid, std::shared_ptr<ConfigsResult> result) {
    HandleRequestResult(QEL_WFILE, __LINE__, L"ConfigServiceHandler::OnGetConfigsNoLogin", reqid, result);
    postConfigEvent(true);
}

void ConfigServiceHandler::OnGetConfigs(std::uint32_t reqid, std::shared_ptr<ConfigsResult> result) {
    HandleRequestResult(QEL_WFILE, __LINE__, L"ConfigServiceHandler::OnGetConfigs", reqid, result);
    postConfigEvent(false);
}

void ConfigServiceHandler::OnGetConfig(std::uint32_t reqid, std::shared_ptr<ConfigResult> result) {
    HandleRequestResult(QEL_WFILE, __LINE__, L"ConfigServiceHandler::OnGetConfig", reqid, result);
}

void ConfigServiceHandler::OnGetIndustrys(std::uint32_t reqid, std::shared_ptr<IndustrysResult> result) {
    HandleRequestResult(QEL_WFILE, __LINE__, L"ConfigServiceHandler::OnGetIndustrys", reqid, result);
    if (result && result->industrys.empty())
        QEL_LOG_INFO(L"ConfigServiceHandler::OnGetIndustrys(): Industrys is empty");
    notify_event(0, ev::EVT_GET_INDUSTRYS_RESULT, result ? result->resultcode : 0, 0, nullptr);
}

void ConfigServiceHandler::OnGetEnterConfigs(std::uint32_t reqid,
                                             std::shared_ptr<EnterConfigsResult> result) {
    HandleRequestResult(QEL_WFILE, __LINE__, L"ConfigServiceHandler::OnGetEnterConfigs", reqid, result);
    if (result && result->configs.empty())
        QEL_LOG_INFO(L"ConfigServiceHandler::OnGetEnterConfigs(): result size 0");
}

void ConfigServiceHandler::OnGetIndustryDepts(std::uint32_t reqid,
                                              std::shared_ptr<IndustryDeptsResult> result) {
    HandleRequestResult(QEL_WFILE, __LINE__, L"ConfigServiceHandler::OnGetIndustryDepts", reqid, result);
}

void ConfigServiceHandler::OnGetIndustryDutys(std::uint32_t reqid,
                                              std::shared_ptr<IndustryDutysResult> result) {
    HandleRequestResult(QEL_WFILE, __LINE__, L"ConfigServiceHandler::OnGetIndustryDutys", reqid, result);
}

void ConfigServiceHandler::OnGetLatestVersion(std::uint32_t reqid, std::shared_ptr<VersionResult> result) {
    HandleRequestResult(QEL_WFILE, __LINE__, L"ConfigServiceHandler::OnGetLatestVersion", reqid, result);
}

}  // namespace qel::pub
