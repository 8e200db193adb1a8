#include "svcbridge/user_service_handler.h"

#include <string>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/handler_support.h"
#include "svcbridge/post_objects.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;
using parlo::service::result::BaseResult;

constexpr std::int32_t kSuccess = 200;

// The event with the code as wparam and `text` as lparam, the text travelling as the payload.
void postCodeAndText(std::int32_t eventId, std::int32_t code, const std::wstring& text) {
    kx::istr* object = NewText(text);
    postTypedWithObjects(ev::type_service, eventId, code, reinterpret_cast<intptr_t>(object), object);
}

// The failure event of a request whose answer is a code and the service's text.
void postFailure(std::int32_t eventId, const BaseResult& result) {
    postCodeAndText(eventId, result.resultcode, result.resultmsg);
}

// The answers of the steps that return one text to the next step (an identification code or
// a commit key): the text on success, the service's text on failure.
void postStepText(const BaseResult& result, const std::wstring& text, std::int32_t success,
                  std::int32_t failure) {
    if (result.resultcode == kSuccess)
        postCodeAndText(success, kSuccess, text);
    else
        postFailure(failure, result);
}

// Sends the verification code of registration or reset; a failure logs the account's length:
// an account is a phone number or an e-mail address.
void answerSendCode(const wchar_t* handler, std::uint32_t reqid,
                    const std::shared_ptr<parlo::service::result::VerificationResult>& result,
                    std::int32_t success, std::int32_t failure) {
    auto request = QEL_COMPLETE_REQUEST(handler, reqid, result);
    if (!request) return;
    if (result->resultcode != kSuccess)
        QEL_LOG(QEL_ERROR | QEL_LM_ERROR, L"%ls(): failed, account length %zu", handler,
                request->Get<std::wstring>(0).size());
    postStepText(*result, result->identificationCode, success, failure);
}

// The commit key as lparam text and the account's user number as the payload's second text.
void answerCheckCode(const wchar_t* handler, std::uint32_t reqid,
                     const std::shared_ptr<parlo::service::result::CheckVerificationResult>& result,
                     std::int32_t success, std::int32_t failure) {
    if (!QEL_COMPLETE_REQUEST(handler, reqid, result)) return;
    if (result->resultcode != kSuccess) return postFailure(failure, *result);
    if (!bridgeState().host) return;
    kx::event_param param;
    param.obj1 = NewText(result->commitKey);
    param.obj2 = NewText(std::to_wstring(result->userNumber));
    notify_event(ev::type_service, success, kSuccess, reinterpret_cast<intptr_t>(param.obj1), &param);
}

// Success with the account's new user number as lparam, failure with the service's text.
void answerUserNumber(const wchar_t* handler, std::uint32_t reqid, const std::shared_ptr<BaseResult>& result,
                      std::uint32_t userNumber, std::int32_t success, std::int32_t failure) {
    if (!QEL_COMPLETE_REQUEST(handler, reqid, result)) return;
    if (result->resultcode == kSuccess)
        notify_event(ev::type_service, success, kSuccess, userNumber, nullptr);
    else
        postFailure(failure, *result);
}

// Success without data, failure with the service's text.
void answerCodeOnly(const wchar_t* handler, std::uint32_t reqid, const std::shared_ptr<BaseResult>& result,
                    std::int32_t success, std::int32_t failure) {
    if (!QEL_COMPLETE_REQUEST(handler, reqid, result)) return;
    if (result->resultcode == kSuccess)
        notify_event(ev::type_service, success, kSuccess, 0, nullptr);
    else
        postFailure(failure, *result);
}

// One event whatever the outcome: the code and the service's text.
void answerResult(const wchar_t* handler, std::uint32_t reqid, const std::shared_ptr<BaseResult>& result,
                  std::int32_t eventId) {
    if (!QEL_COMPLETE_REQUEST(handler, reqid, result)) return;
    postFailure(eventId, *result);
}

// Success or failure event, the code as wparam and `lparam` as given.
void answerCode(const BaseResult& result, std::int32_t success, std::int32_t failure, intptr_t lparam = 0) {
    notify_event(ev::type_service, result.resultcode == kSuccess ? success : failure, result.resultcode,
                 lparam, nullptr);
}

}  // namespace

void UserServiceHandler::OnSendVerificationCodeForReg(std::uint32_t reqid,
                                                      std::shared_ptr<VerificationResult> result) {
    answerSendCode(L"UserServiceHandler::OnSendVerificationCodeForReg", reqid, result,
                   ev::EVT_SEND_CODE_FOR_REG_SUCCESS, ev::EVT_SEND_CODE_FOR_REG_FAILED);
}

void UserServiceHandler::OnCheckVerificationCodeForReg(std::uint32_t reqid,
                                                       std::shared_ptr<CheckVerificationResult> result) {
    answerCheckCode(L"UserServiceHandler::OnCheckVerificationCodeForReg", reqid, result,
                    ev::EVT_CHECK_CODE_FOR_REG_SUCCESS, ev::EVT_CHECK_CODE_FOR_REG_FAILED);
}

void UserServiceHandler::OnSetPwdForReg(std::uint32_t reqid, std::shared_ptr<SetPwdResult> result) {
    answerUserNumber(L"UserServiceHandler::OnSetPwdForReg", reqid, result, result->userNumber,
                     ev::EVT_SET_PWD_FOR_REG_SUCCESS, ev::EVT_SET_PWD_FOR_REG_FAILED);
}

void UserServiceHandler::OnUserRegister(std::uint32_t reqid, std::shared_ptr<RegisterResult> result) {
    answerUserNumber(L"UserServiceHandler::OnUserRegister", reqid, result, result->userNumber,
                     ev::EVT_USER_REGISTER_SUCCESS, ev::EVT_USER_REGISTER_FAILED);
}

void UserServiceHandler::OnGetUserInfo(std::uint32_t reqid, std::shared_ptr<UserInfoResult> result) {
    if (!QEL_COMPLETE_REQUEST(L"UserServiceHandler::OnGetUserInfo", reqid, result)) return;
    if (result->resultcode == kSuccess) {
        notify_event(ev::type_data, ev::EVT_USER_INFO_CHANGED, kSuccess, 0, nullptr);
        notify_event(ev::type_service, ev::WM_GLB_SVCBRIDGE_GET_MY_INFO_SUCCESS, kSuccess, 0, nullptr);
    } else {
        notify_event(ev::type_service, ev::EVT_GET_MY_INFO_FAILED, result->resultcode, 0, nullptr);
    }
}

void UserServiceHandler::OnGetPublicInfo(std::uint32_t reqid, std::shared_ptr<PublicInfoResult> result) {
    auto request = QEL_COMPLETE_REQUEST(L"UserServiceHandler::OnGetPublicInfo", reqid, result);
    if (!request) return;
    const auto userNumber = request->Get<std::uint32_t>(0);
    if (result->resultcode == kSuccess) {
        notify_event(ev::type_data, ev::EVT_CONTACT_INFO_CHANGED, kSuccess, userNumber, nullptr);
        return;
    }
    QEL_LOG(QEL_ERROR | QEL_LM_ERROR, L"UserServiceHandler::OnGetPublicInfo(): failed, user[%u]", userNumber);
    notify_event(ev::type_service, ev::EVT_GET_PUBLIC_INFO_FAILED, result->resultcode, userNumber, nullptr);
}

void UserServiceHandler::OnGetPublicInfos(std::uint32_t reqid, std::shared_ptr<PublicInfosResult> result) {
    QEL_COMPLETE_REQUEST(L"UserServiceHandler::OnGetPublicInfos", reqid, result);
}

void UserServiceHandler::OnEditUserInfo(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    if (!QEL_COMPLETE_REQUEST(L"UserServiceHandler::OnEditUserInfo", reqid, result)) return;
    if (result->resultcode == kSuccess)
        notify_event(ev::type_data, ev::EVT_USER_INFO_CHANGED, kSuccess, 0, nullptr);
    answerCode(*result, ev::EVT_EDIT_USER_INFO_SUCCESS, ev::EVT_EDIT_USER_INFO_FAILED);
}

void UserServiceHandler::OnUpdatePassword(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answerCodeOnly(L"UserServiceHandler::OnUpdatePassword", reqid, result, ev::EVT_UPDATE_PASSWORD_SUCCESS,
                   ev::EVT_UPDATE_PASSWORD_FAILED);
}

void UserServiceHandler::OnSendVerificationCodeForResetPwd(std::uint32_t reqid,
                                                           std::shared_ptr<VerificationResult> result) {
    answerSendCode(L"UserServiceHandler::OnSendVerificationCodeForResetPwd", reqid, result,
                   ev::EVT_SEND_CODE_FOR_RESET_PWD_SUCCESS, ev::EVT_SEND_CODE_FOR_RESET_PWD_FAILED);
}

void UserServiceHandler::OnCheckVerificationCodeForResetPwd(std::uint32_t reqid,
                                                            std::shared_ptr<CheckVerificationResult> result) {
    answerCheckCode(L"UserServiceHandler::OnCheckVerificationCodeForResetPwd", reqid, result,
                    ev::EVT_CHECK_CODE_FOR_RESET_PWD_SUCCESS, ev::EVT_CHECK_CODE_FOR_RESET_PWD_FAILED);
}

void UserServiceHandler::OnResetPwd(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answerCodeOnly(L"UserServiceHandler::OnResetPwd", reqid, result, ev::EVT_RESET_PWD_SUCCESS,
                   ev::EVT_RESET_PWD_FAILED);
}

void UserServiceHandler::OnEditAvatar(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    if (!QEL_COMPLETE_REQUEST(L"UserServiceHandler::OnEditAvatar", reqid, result)) return;
    if (result->resultcode == kSuccess)
        notify_event(ev::type_data, ev::EVT_MY_FACE_CHANGED, kSuccess, 0, nullptr);
}

void UserServiceHandler::OnValidatePwdForAccountBinding(std::uint32_t reqid,
                                                        std::shared_ptr<ValidatePwdResult> result) {
    if (!QEL_COMPLETE_REQUEST(L"UserServiceHandler::OnValidatePwdForAccountBinding", reqid, result)) return;
    postStepText(*result, result->commitKey, ev::EVT_VALIDATE_PWD_FOR_ACCOUNT_BINDING_SUCCESS,
                 ev::EVT_VALIDATE_PWD_FOR_ACCOUNT_BINDING_FAILED);
}

void UserServiceHandler::OnSendVerificationCodeForAccountBinding(std::uint32_t reqid,
                                                                 std::shared_ptr<VerificationResult> result) {
    if (!QEL_COMPLETE_REQUEST(L"UserServiceHandler::OnSendVerificationCodeForAccountBinding", reqid, result))
        return;
    postStepText(*result, result->identificationCode, ev::EVT_SEND_CODE_FOR_ACCOUNT_BINDING_SUCCESS,
                 ev::EVT_SEND_CODE_FOR_ACCOUNT_BINDING_FAILED);
}

void UserServiceHandler::OnAccountBinding(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answerResult(L"UserServiceHandler::OnAccountBinding", reqid, result, ev::EVT_ACCOUNT_BINDING_RESULT);
}

void UserServiceHandler::OnAccountBindingWithDevice(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answerResult(L"UserServiceHandler::OnAccountBindingWithDevice", reqid, result,
                 ev::EVT_ACCOUNT_BINDING_WITH_DEVICE_RESULT);
}

void UserServiceHandler::OnGetUserBindingInfo(std::uint32_t reqid,
                                              std::shared_ptr<UserBindingInfoResult> result) {
    auto request = QEL_COMPLETE_REQUEST(L"UserServiceHandler::OnGetUserBindingInfo", reqid, result);
    if (!request) return;
    answerCode(*result, ev::EVT_GET_USER_BINDING_INFO_SUCCESS, ev::EVT_GET_USER_BINDING_INFO_FAILED,
               request->Get<std::uint32_t>(0));
}

void UserServiceHandler::OnGetUserBindingInfos(std::uint32_t reqid,
                                               std::shared_ptr<UserBindingInfosResult> result) {
    if (!QEL_COMPLETE_REQUEST(L"UserServiceHandler::OnGetUserBindingInfos", reqid, result)) return;
    answerCode(*result, ev::EVT_GET_USER_BINDING_INFO_SUCCESS, ev::EVT_GET_USER_BINDING_INFO_FAILED);
}

}  // namespace qel::pub
