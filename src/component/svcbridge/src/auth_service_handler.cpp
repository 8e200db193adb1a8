#include "svcbridge/auth_service_handler.h"

#include "interface/event_ids.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/statebank_wrapper.h"
#include "parlo/utils.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/login_result.h"
#include "svcbridge/post_objects.h"
#include "svcbridge/result_callback.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;
constexpr std::int32_t kSuccess = 200;

intptr_t Address(kx::istr* text) {
    return reinterpret_cast<intptr_t>(text);
}

}  // namespace

void AuthServiceHandler::OnLoginResult(std::uint32_t reqid, std::shared_ptr<LoginResult> result) {
    QEL_TRACE_SCOPE(L"AuthServiceHandler::OnLoginResult");
    // First, for every login: a re-login may start again whatever this answer brings.
    bridgeState().bIsAuthenticating = false;
    RunResultCallback(
        QEL_CALLBACK_SITE(L"AuthServiceHandler::OnLoginResult"), reqid, result,
        [](const FiledArguments& args, LoginResult& answer) { HandleLoginResult(args, answer); });
    // The password served this answer only; it never stays in the module longer.
    ForgetLoginPassword();
}

void AuthServiceHandler::OnSendVerificationCodeForLogin(std::uint32_t reqid,
                                                        std::shared_ptr<VerificationCodeResult> result) {
    RunResultCallback(QEL_CALLBACK_SITE(L"AuthServiceHandler::OnSendVerificationCodeForLogin"), reqid, result,
                      [](const FiledArguments&, VerificationCodeResult&) {});
}

void AuthServiceHandler::OnSendVerificationCodeForDeviceBinding(
    std::uint32_t reqid, std::shared_ptr<VerificationCodeResult> result) {
    RunResultCallback(
        QEL_CALLBACK_SITE(L"AuthServiceHandler::OnSendVerificationCodeForDeviceBinding"), reqid, result,
        [](const FiledArguments& args, VerificationCodeResult& answer) {
            const auto userNumber = args.Get<std::uint32_t>(0);
            const auto sendType = args.Get<std::uint8_t>(1);
            if (answer.resultcode == kSuccess) {
                // The identification code stays out of the log: with the typed code it logs the device in.
                QEL_LOG_INFO(L"AuthServiceHandler::OnSendVerificationCodeForDeviceBinding success, user[%u]",
                             userNumber);
                kx::istr* code = new kx::str_impl(answer.identificationCode);
                postWithObjects(ev::EVT_SEND_CODE_FOR_DEVICE_BINDING_SUCCESS, Address(code), 0, code);
                return;
            }
            QEL_LOG_INFO(
                L"AuthServiceHandler::OnSendVerificationCodeForDeviceBinding failed, user[%u], useSendType[%d]",
                userNumber, static_cast<int>(sendType));
            kx::istr* text = new kx::str_impl(answer.resultmsg);
            postWithObjects(ev::EVT_SEND_CODE_FOR_DEVICE_BINDING_FAILED, answer.resultcode, Address(text),
                            nullptr, text);
        });
}

void AuthServiceHandler::OnLogout(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    RunResultCallback(QEL_CALLBACK_SITE(L"AuthServiceHandler::OnLogout"), reqid, result,
                      [](const FiledArguments&, BaseResult&) {
                          QEL_LOG_INFO(L"AuthServiceHandler::OnLogout");
                          // Whatever the service answered: the next login's friend-list rule counts from now.
                          if (kx::statebank_wrapper* globalData = bridgeState().globalData) {
                              globalData->cfg_mgr.set_saved_time(parlo::utils::GetNowTimeMicroseconds());
                              globalData->cfg_mgr.save_user_settings();
                          }
                      });
}

}  // namespace qel::pub
