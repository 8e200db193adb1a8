#include "svcbridge/auth_service_handler.h"

#include <optional>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/statebank_wrapper.h"
#include "parlo/utils.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/handle_request_result.h"
#include "svcbridge/im_msg_cache.h"
#include "svcbridge/login_request.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;
constexpr std::int32_t kSuccess = 200;

// The interactive flag of a password or token login, 1 for the device-binding login; nothing
// when the filed value cannot be read (RequestParam::Get has logged why).
std::optional<intptr_t> LoginFlag(const RequestParam& request) {
    if (request.name != login_request::name) return 1;
    try {
        return request.Get<std::int32_t>(login_request::interactive);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

void AuthServiceHandler::OnLoginResult(std::uint32_t reqid, std::shared_ptr<LoginResult> result) {
    // First, for every login: a re-login may start again whatever this answer brings.
    bridgeState().bIsAuthenticating = false;
    const auto request =
        HandleRequestResult(QEL_WFILE, __LINE__, L"AuthServiceHandler::OnLoginResult", reqid, result);
    if (!request) return;
    if (result->resultcode != kSuccess) {
        notify_event(0, ev::WM_GLB_IM2UI_IM_REG_RET, -1, 0, nullptr);
        return;
    }
    if (const auto flag = LoginFlag(*request)) {
        notify_event(0, ev::WM_GLB_IM2UI_IM_REG_RET, 1, *flag, nullptr);
        // Messages pushed while the login ran were held for the plug-ins until now.
        imMsgCache()->FlushCache();
    }
}

void AuthServiceHandler::OnSendVerificationCodeForLogin(std::uint32_t reqid,
                                                        std::shared_ptr<VerificationCodeResult> result) {
    HandleRequestResult(QEL_WFILE, __LINE__, L"AuthServiceHandler::OnSendVerificationCodeForLogin", reqid,
                        result);
}

void AuthServiceHandler::OnSendVerificationCodeForDeviceBinding(
    std::uint32_t reqid, std::shared_ptr<VerificationCodeResult> result) {
    const auto request = HandleRequestResult(
        QEL_WFILE, __LINE__, L"AuthServiceHandler::OnSendVerificationCodeForDeviceBinding", reqid, result);
    if (!request) return;
    const bool sent = result->resultcode == kSuccess;
    notify_event(
        0, sent ? ev::EVT_SEND_CODE_FOR_DEVICE_BINDING_SUCCESS : ev::EVT_SEND_CODE_FOR_DEVICE_BINDING_FAILED,
        result->resultcode, 0, nullptr);
}

void AuthServiceHandler::OnLogout(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    const auto request =
        HandleRequestResult(QEL_WFILE, __LINE__, L"AuthServiceHandler::OnLogout", reqid, result);
    if (!request) return;
    if (qel::kx::statebank_wrapper* globalData = bridgeState().globalData) {
        globalData->cfg_mgr.set_saved_time(parlo::utils::GetNowTimeMicroseconds());
        globalData->cfg_mgr.save_user_settings();
    }
}

}  // namespace qel::pub
