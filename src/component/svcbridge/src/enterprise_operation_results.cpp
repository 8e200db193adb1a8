// The membership operations: invitations and applications answered, enterprise creation, the
// master enterprise and the user's own member card.
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/pub/enter_op_result.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/ent_params.h"
#include "svcbridge/enterprise_service_handler.h"
#include "svcbridge/enterprise_support.h"
#include "svcbridge/handler_support.h"
#include "svcbridge/post_objects.h"
#include "svcbridge/result_callback.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;
using parlo::service::result::BaseResult;
constexpr std::int32_t kSuccess = 200;
constexpr std::int32_t kCreationLimit = 1205;

// "enter into" and "leaving" around a handler's body.
class ScopeTrace {
public:
    explicit ScopeTrace(const wchar_t* name) : name_(name) {
        QEL_LOG(QEL_DEBUG | QEL_LM_TRACE, L"enter into %ls", name_);
    }
    ~ScopeTrace() { QEL_LOG(QEL_DEBUG | QEL_LM_TRACE, L"leaving %ls", name_); }
    ScopeTrace(const ScopeTrace&) = delete;
    ScopeTrace& operator=(const ScopeTrace&) = delete;

private:
    const wchar_t* name_;
};

// Where a member of the operation family finds its ids, what it posts and what it logs.
struct OperationAnswer {
    const wchar_t* handler;
    std::size_t enterIdAt;
    std::size_t userNumberAt;
    std::int32_t event;
    const wchar_t* logLine;
};

// Whatever the code: an operation result with the request's ids and the service's message.
void AnswerOperation(std::uint32_t reqid, std::shared_ptr<BaseResult> result, const OperationAnswer& how) {
    RunResultCallback(CallbackSite{QEL_WFILE, __LINE__, how.handler}, reqid, std::move(result),
                      [&how](const FiledArguments& args, BaseResult& answer) {
                          const auto enterId = args.Get<std::uint32_t>(how.enterIdAt);
                          const auto userNumber = args.Get<std::uint32_t>(how.userNumberAt);
                          auto* outcome = new EnterOpResultImpl;
                          outcome->enterId = enterId;
                          outcome->userNumber = userNumber;
                          outcome->message->assign(answer.resultmsg.c_str());
                          QEL_LOG(QEL_DEBUG | QEL_LM_DEBUG, how.logLine, answer.resultcode,
                                  static_cast<std::int32_t>(userNumber), static_cast<std::int32_t>(enterId));
                          postEnterpriseEvent(ev::type_service, how.event, answer.resultcode,
                                              reinterpret_cast<intptr_t>(outcome), outcome);
                      });
}

// A failure whose message travels as a new text in lparam and the payload's second object.
void PostWithMessage(std::int32_t event, intptr_t wparam, const std::wstring& message) {
    kx::istr* text = NewText(message);
    postWithObjects(event, wparam, reinterpret_cast<intptr_t>(text), nullptr, text);
}

}  // namespace

void EnterpriseServiceHandler::OnAcceptEnterInvite(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    AnswerOperation(reqid, std::move(result),
                    {L"EnterpriseServiceHandler::OnAcceptEnterInvite", ent_params::kInviteEnterId,
                     ent_params::kInviteUserNumber, ev::EVT_ACCEPT_ENT_INVITE_RESULT,
                     L"OnAcceptEnterInvite resultcode = %d, userNumber = %d, enterId = %d"});
}

void EnterpriseServiceHandler::OnRefuseEnterInvite(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    AnswerOperation(reqid, std::move(result),
                    {L"EnterpriseServiceHandler::OnRefuseEnterInvite", ent_params::kInviteEnterId,
                     ent_params::kInviteUserNumber, ev::EVT_REFUSE_ENT_INVITE_RESULT,
                     L"OnRefuseEnterInvite resultcode = %d, userNumber = %d, enterId = %d"});
}

void EnterpriseServiceHandler::OnAcceptUserJoin(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    AnswerOperation(
        reqid, std::move(result),
        {L"EnterpriseServiceHandler::OnAcceptUserJoin", ent_params::kJoinEnterId, ent_params::kJoinUserNumber,
         ev::EVT_ACCEPT_ENT_JOIN_RESULT, L"OnAcceptUserJoin resultcode = %d, userNumber = %d, enterId = %d"});
}

void EnterpriseServiceHandler::OnRefuseUserJoin(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    AnswerOperation(
        reqid, std::move(result),
        {L"EnterpriseServiceHandler::OnRefuseUserJoin", ent_params::kJoinEnterId, ent_params::kJoinUserNumber,
         ev::EVT_REFUSE_ENT_JOIN_RESULT, L"OnRefuseUserJoin resultcode = %d, userNumber = %d, enterId = %d"});
}

void EnterpriseServiceHandler::OnCanCreateEnter(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    const ScopeTrace trace(L"EnterpriseServiceHandler::OnCanCreateEnter");
    RunResultCallback(QEL_CALLBACK_SITE(L"EnterpriseServiceHandler::OnCanCreateEnter"), reqid,
                      std::move(result), [](const FiledArguments&, BaseResult& answer) {
                          if (glb::iuser_auth_mgr* authority = userAuthority()) {
                              if (answer.resultcode == kSuccess)
                                  authority->set_auth_flag(true);
                              else if (answer.resultcode == kCreationLimit)
                                  authority->set_auth_value(true);
                              else
                                  authority->set_auth_flag(false);
                          }
                          PostWithMessage(ev::EVT_CAN_CREATE_ENT_RESULT, answer.resultcode, answer.resultmsg);
                      });
}

void EnterpriseServiceHandler::OnCreateEnter(std::uint32_t reqid, std::shared_ptr<CreateEnterResult> result) {
    const ScopeTrace trace(L"EnterpriseServiceHandler::OnCreateEnter");
    RunResultCallback(
        QEL_CALLBACK_SITE(L"EnterpriseServiceHandler::OnCreateEnter"), reqid, std::move(result),
        [](const FiledArguments& args, CreateEnterResult& answer) {
            const auto name = args.Get<std::wstring>(0);
            if (answer.resultcode != kSuccess) {
                QEL_LOG_ERROR(L"EnterpriseServiceHandler::OnCreateEnter(): failed! enterName[%ls]",
                              name.c_str());
                PostWithMessage(ev::EVT_CREATE_ENT_FAILED, answer.resultcode, answer.resultmsg);
                return;
            }
            QEL_LOG_INFO(
                L"EnterpriseServiceHandler::OnCreateEnter(): success! enterName[%ls], "
                L"enterId[%u]",
                name.c_str(), answer.enterId);
            enterpriseFetches().GetEnterInfo(answer.enterId);
            notify_event(ev::type_service, ev::EVT_CREATE_ENT_SUCCESS, answer.enterId, 0, nullptr);
        });
}

void EnterpriseServiceHandler::OnSetMasterEnter(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    RunResultCallback(
        QEL_CALLBACK_SITE(L"EnterpriseServiceHandler::OnSetMasterEnter"), reqid, std::move(result),
        [](const FiledArguments& args, BaseResult& answer) {
            const auto enterId = args.Get<std::uint32_t>(0);
            const auto ent = static_cast<std::int32_t>(enterId);
            if (answer.resultcode != kSuccess) {
                QEL_LOG_ERROR(L"EnterpriseServiceHandler::OnSetMasterEnter(): failed, ent[%d]", ent);
                return;
            }
            QEL_LOG_ERROR(L"EnterpriseServiceHandler::OnSetMasterEnter(): success, ent[%d]", ent);
            if (glb::ienterprise_mgr* directory = enterpriseDirectory()) directory->set_master_ent(ent);
            notify_event(ev::type_data, ev::EVT_MASTER_ENT_CHANGED, enterId, 0, nullptr);
        });
}

void EnterpriseServiceHandler::OnEditEnterUserInfo(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    RunResultCallback(QEL_CALLBACK_SITE(L"EnterpriseServiceHandler::OnEditEnterUserInfo"), reqid,
                      std::move(result), [reqid](const FiledArguments& args, BaseResult& answer) {
                          const auto enterId = args.Get<std::uint32_t>(0);
                          QEL_LOG(QEL_DEBUG | QEL_LM_DEBUG,
                                  L"EnterpriseServiceHandler::OnEditEnterUserInfo code = %d, reqid = %d",
                                  answer.resultcode, static_cast<std::int32_t>(reqid));
                          if (answer.resultcode != kSuccess) {
                              QEL_LOG_INFO(L"EnterpriseServiceHandler::OnEditEnterUserInfo(): fail, ent[%d]",
                                           static_cast<std::int32_t>(enterId));
                              PostWithMessage(ev::EVT_EDIT_ENT_USER_INFO_FAILED, enterId, answer.resultmsg);
                              return;
                          }
                          enterpriseFetches().GetEnterUserInfo(enterId, signedInUserNumber());
                          notify_event(ev::type_service, ev::EVT_EDIT_ENT_USER_INFO_SUCCESS, enterId, 0,
                                       nullptr);
                      });
}

void EnterpriseServiceHandler::OnApplyUserJoinEnter(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    RunResultCallback(QEL_CALLBACK_SITE(L"EnterpriseServiceHandler::OnApplyUserJoinEnter"), reqid,
                      std::move(result), [](const FiledArguments&, BaseResult&) {});
}

void EnterpriseServiceHandler::OnInviteUserJoinEnter(std::uint32_t reqid,
                                                     std::shared_ptr<BaseResult> result) {
    RunResultCallback(QEL_CALLBACK_SITE(L"EnterpriseServiceHandler::OnInviteUserJoinEnter"), reqid,
                      std::move(result), [](const FiledArguments&, BaseResult&) {});
}

void EnterpriseServiceHandler::OnInviteUsersJoinEnter(std::uint32_t reqid,
                                                      std::shared_ptr<InviteUsersJoinEnterResult> result) {
    RunResultCallback(QEL_CALLBACK_SITE(L"EnterpriseServiceHandler::OnInviteUsersJoinEnter"), reqid,
                      std::move(result), [](const FiledArguments&, InviteUsersJoinEnterResult&) {});
}

}  // namespace qel::pub
