// The account operations of the user facade (registration, password reset and change, account
// binding): one table row per result handler. None of them touches the global data; each posts
// one event per answer.
#include <string>

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/handler_support.h"
#include "svcbridge/post_objects.h"
#include "svcbridge/result_callback.h"
#include "svcbridge/user_service_handler.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;
using namespace parlo::service::result;

constexpr std::int32_t kSuccess = 200;

// What an event carries in wparam and lparam.
enum class Carries {
    nothing,         // 0, 0
    text,            // the answer's text (identification code or commit key), 0
    textAndNumber,   // the answer's text, the answer's user number
    number,          // the answer's user number, 0
    codeAndMessage,  // the result code, the service's text
    message,         // the service's text, 0
};

// Which payload object holds the event's text.
enum class Slot { first, second };

// The request's arguments a log line names; -1 for none. The account (argument 0) is a phone
// number or an e-mail address and goes to the log by its length; codes, commit keys and
// passwords never do.
struct LogArguments {
    bool logged;
    int userNameIndex;
    int userNumberIndex;
    bool answerNumberOnSuccess;
};

constexpr LogArguments kNoLog{false, -1, -1, false};
constexpr LogArguments kAccountOnly{true, -1, -1, false};

struct AccountCallback {
    const wchar_t* name;
    std::int32_t success;
    Carries onSuccess;
    std::int32_t failure;
    Carries onFailure;
    Slot slot;
    LogArguments log;
};

enum Row {
    kSendCodeForReg,
    kCheckCodeForReg,
    kUserRegister,
    kSetPwdForReg,
    kSendCodeForResetPwd,
    kCheckCodeForResetPwd,
    kResetPwd,
    kUpdatePassword,
    kValidatePwdForBinding,
    kSendCodeForBinding,
    kAccountBinding,
    kAccountBindingWithDevice,
};

constexpr AccountCallback kAccountCallbacks[] = {
    {L"UserServiceHandler::OnSendVerificationCodeForReg", ev::EVT_SEND_CODE_FOR_REG_SUCCESS, Carries::text,
     ev::EVT_SEND_CODE_FOR_REG_FAILED, Carries::codeAndMessage, Slot::first, kAccountOnly},
    {L"UserServiceHandler::OnCheckVerificationCodeForReg", ev::EVT_CHECK_CODE_FOR_REG_SUCCESS,
     Carries::textAndNumber, ev::EVT_CHECK_CODE_FOR_REG_FAILED, Carries::codeAndMessage, Slot::first,
     kAccountOnly},
    {L"UserServiceHandler::OnUserRegister",
     ev::EVT_USER_REGISTER_SUCCESS,
     Carries::number,
     ev::EVT_USER_REGISTER_FAILED,
     Carries::codeAndMessage,
     Slot::first,
     {true, 2, -1, true}},
    {L"UserServiceHandler::OnSetPwdForReg",
     ev::EVT_SET_PWD_FOR_REG_SUCCESS,
     Carries::number,
     ev::EVT_SET_PWD_FOR_REG_FAILED,
     Carries::codeAndMessage,
     Slot::first,
     {true, 3, -1, true}},
    {L"UserServiceHandler::OnSendVerificationCodeForResetPwd", ev::EVT_SEND_CODE_FOR_RESET_PWD_SUCCESS,
     Carries::text, ev::EVT_SEND_CODE_FOR_RESET_PWD_FAILED, Carries::codeAndMessage, Slot::first,
     kAccountOnly},
    {L"UserServiceHandler::OnCheckVerificationCodeForResetPwd", ev::EVT_CHECK_CODE_FOR_RESET_PWD_SUCCESS,
     Carries::textAndNumber, ev::EVT_CHECK_CODE_FOR_RESET_PWD_FAILED, Carries::codeAndMessage, Slot::first,
     kAccountOnly},
    {L"UserServiceHandler::OnResetPwd",
     ev::EVT_RESET_PWD_SUCCESS,
     Carries::nothing,
     ev::EVT_RESET_PWD_FAILED,
     Carries::codeAndMessage,
     Slot::first,
     {true, -1, 2, false}},
    {L"UserServiceHandler::OnUpdatePassword", ev::EVT_UPDATE_PASSWORD_SUCCESS, Carries::nothing,
     ev::EVT_UPDATE_PASSWORD_FAILED, Carries::codeAndMessage, Slot::first, kNoLog},
    {L"UserServiceHandler::OnValidatePwdForAccountBinding", ev::EVT_VALIDATE_PWD_FOR_ACCOUNT_BINDING_SUCCESS,
     Carries::text, ev::EVT_VALIDATE_PWD_FOR_ACCOUNT_BINDING_FAILED, Carries::message, Slot::first, kNoLog},
    {L"UserServiceHandler::OnSendVerificationCodeForAccountBinding",
     ev::EVT_SEND_CODE_FOR_ACCOUNT_BINDING_SUCCESS, Carries::text,
     ev::EVT_SEND_CODE_FOR_ACCOUNT_BINDING_FAILED, Carries::message, Slot::first, kNoLog},
    {L"UserServiceHandler::OnAccountBinding", ev::EVT_ACCOUNT_BINDING_RESULT, Carries::codeAndMessage,
     ev::EVT_ACCOUNT_BINDING_RESULT, Carries::codeAndMessage, Slot::second, kNoLog},
    {L"UserServiceHandler::OnAccountBindingWithDevice", ev::EVT_ACCOUNT_BINDING_WITH_DEVICE_RESULT,
     Carries::codeAndMessage, ev::EVT_ACCOUNT_BINDING_WITH_DEVICE_RESULT, Carries::codeAndMessage,
     Slot::second, kNoLog},
};

// What a successful answer hands on: a text for the next step and the account's user number.
struct AnswerValues {
    std::wstring text;
    std::uint32_t number = 0;
};

AnswerValues valuesOf(const VerificationResult& answer) {
    return {answer.identificationCode, 0};
}
AnswerValues valuesOf(const CheckVerificationResult& answer) {
    return {answer.commitKey, answer.userNumber};
}
AnswerValues valuesOf(const SetPwdResult& answer) {
    return {L"", answer.userNumber};
}
AnswerValues valuesOf(const RegisterResult& answer) {
    return {L"", answer.userNumber};
}
AnswerValues valuesOf(const ValidatePwdResult& answer) {
    return {answer.commitKey, 0};
}
AnswerValues valuesOf(const BaseResult&) {
    return {};
}

void writeLogLine(const AccountCallback& row, const FiledArguments& args, bool succeeded,
                  const AnswerValues& values) {
    std::wstring line = std::wstring(row.name) + L"(): " + (succeeded ? L"success" : L"failed") +
                        L", account length[" + std::to_wstring(args.Get<std::wstring>(0).size()) + L"]";
    if (row.log.userNameIndex >= 0)
        line +=
            L", userName[" + args.Get<std::wstring>(static_cast<std::size_t>(row.log.userNameIndex)) + L"]";
    if (row.log.userNumberIndex >= 0)
        line += L", userNumber[" +
                std::to_wstring(args.Get<std::uint32_t>(static_cast<std::size_t>(row.log.userNumberIndex))) +
                L"]";
    if (row.log.answerNumberOnSuccess && succeeded)
        line += L", userNumber[" + std::to_wstring(values.number) + L"]";
    QEL_LOG_INFO(L"%ls", line.c_str());
}

void postTextEvent(std::int32_t eventId, Slot slot, kx::istr* text, bool textAsWparam, intptr_t other) {
    const auto raw = reinterpret_cast<intptr_t>(text);
    postTypedWithObjects(ev::type_service, eventId, textAsWparam ? raw : other, textAsWparam ? other : raw,
                         slot == Slot::first ? text : nullptr, slot == Slot::second ? text : nullptr);
}

void postAnswer(const AccountCallback& row, std::int32_t eventId, Carries carries, const BaseResult& answer,
                const AnswerValues& values) {
    switch (carries) {
        case Carries::nothing:
            notify_event(ev::type_service, eventId, 0, 0, nullptr);
            return;
        case Carries::number:
            notify_event(ev::type_service, eventId, values.number, 0, nullptr);
            return;
        case Carries::text:
            return postTextEvent(eventId, row.slot, NewText(values.text), true, 0);
        case Carries::textAndNumber:
            return postTextEvent(eventId, row.slot, NewText(values.text), true, values.number);
        case Carries::codeAndMessage:
            return postTextEvent(eventId, row.slot, NewText(answer.resultmsg), false, answer.resultcode);
        case Carries::message:
            return postTextEvent(eventId, row.slot, NewText(answer.resultmsg), true, 0);
    }
}

template <class Result>
void answerAccount(Row which, std::int32_t line, std::uint32_t reqid, std::shared_ptr<Result> result) {
    const AccountCallback& row = kAccountCallbacks[which];
    RunResultCallback(CallbackSite{QEL_WFILE, line, row.name}, reqid, std::move(result),
                      [&row](const FiledArguments& args, Result& answer) {
                          const bool succeeded = answer.resultcode == kSuccess;
                          const AnswerValues values = succeeded ? valuesOf(answer) : AnswerValues{};
                          if (row.log.logged) writeLogLine(row, args, succeeded, values);
                          if (succeeded)
                              postAnswer(row, row.success, row.onSuccess, answer, values);
                          else
                              postAnswer(row, row.failure, row.onFailure, answer, values);
                      });
}

}  // namespace

void UserServiceHandler::OnSendVerificationCodeForReg(std::uint32_t reqid,
                                                      std::shared_ptr<VerificationResult> result) {
    answerAccount(kSendCodeForReg, __LINE__, reqid, std::move(result));
}

void UserServiceHandler::OnCheckVerificationCodeForReg(std::uint32_t reqid,
                                                       std::shared_ptr<CheckVerificationResult> result) {
    answerAccount(kCheckCodeForReg, __LINE__, reqid, std::move(result));
}

void UserServiceHandler::OnUserRegister(std::uint32_t reqid, std::shared_ptr<RegisterResult> result) {
    answerAccount(kUserRegister, __LINE__, reqid, std::move(result));
}

void UserServiceHandler::OnSetPwdForReg(std::uint32_t reqid, std::shared_ptr<SetPwdResult> result) {
    answerAccount(kSetPwdForReg, __LINE__, reqid, std::move(result));
}

void UserServiceHandler::OnSendVerificationCodeForResetPwd(std::uint32_t reqid,
                                                           std::shared_ptr<VerificationResult> result) {
    answerAccount(kSendCodeForResetPwd, __LINE__, reqid, std::move(result));
}

void UserServiceHandler::OnCheckVerificationCodeForResetPwd(std::uint32_t reqid,
                                                            std::shared_ptr<CheckVerificationResult> result) {
    answerAccount(kCheckCodeForResetPwd, __LINE__, reqid, std::move(result));
}

void UserServiceHandler::OnResetPwd(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answerAccount(kResetPwd, __LINE__, reqid, std::move(result));
}

void UserServiceHandler::OnUpdatePassword(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answerAccount(kUpdatePassword, __LINE__, reqid, std::move(result));
}

void UserServiceHandler::OnValidatePwdForAccountBinding(std::uint32_t reqid,
                                                        std::shared_ptr<ValidatePwdResult> result) {
    answerAccount(kValidatePwdForBinding, __LINE__, reqid, std::move(result));
}

void UserServiceHandler::OnSendVerificationCodeForAccountBinding(std::uint32_t reqid,
                                                                 std::shared_ptr<VerificationResult> result) {
    answerAccount(kSendCodeForBinding, __LINE__, reqid, std::move(result));
}

void UserServiceHandler::OnAccountBinding(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answerAccount(kAccountBinding, __LINE__, reqid, std::move(result));
}

void UserServiceHandler::OnAccountBindingWithDevice(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    answerAccount(kAccountBindingWithDevice, __LINE__, reqid, std::move(result));
}

}  // namespace qel::pub
