#include "svcbridge/enterprise_service_handler.h"

#include <string>

#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/log_interface.h"
#include "interface/pub/enter_op_result.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/ent_params.h"
#include "svcbridge/handle_request_result.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;
using parlo::service::result::BaseResult;
constexpr std::int32_t kSuccess = 200;

// Completes the request; the filed parameters, null (and nothing to post) when it was not filed.
std::shared_ptr<RequestParam> Complete(int line, const wchar_t* handler, std::uint32_t reqid,
                                       const std::shared_ptr<BaseResult>& result) {
    return HandleRequestResult(QEL_WFILE, line, handler, reqid, result);
}

// Completes the request and posts `succeeded` or `failed` (0: none) by the code.
void Answer(int line, const wchar_t* handler, std::uint32_t reqid, const std::shared_ptr<BaseResult>& result,
            std::int32_t succeeded, std::int32_t failed, std::int32_t eventType = ev::type_service) {
    if (!Complete(line, handler, reqid, result)) return;
    const std::int32_t event = result->resultcode == kSuccess ? succeeded : failed;
    if (event) notify_event(eventType, event, result->resultcode, 0, nullptr);
}

// The operation result of an invitation or application, handed over with its one reference.
void PostOpResult(std::int32_t event, std::uint32_t enterId, std::uint32_t userNumber,
                  const std::shared_ptr<BaseResult>& result) {
    auto* answer = new EnterOpResultImpl;
    answer->enterId = enterId;
    answer->userNumber = userNumber;
    answer->message->assign(result->resultmsg.c_str());
    if (!bridgeState().host) {
        answer->release();
        return;
    }
    kx::event_param param;
    param.obj1 = answer;
    notify_event(ev::type_service, event, result->resultcode, reinterpret_cast<intptr_t>(answer), &param);
}

void AnswerInvitation(int line, const wchar_t* handler, std::uint32_t reqid,
                      const std::shared_ptr<BaseResult>& result, std::int32_t event) {
    const auto request = Complete(line, handler, reqid, result);
    if (!request) return;
    PostOpResult(event, request->Get<std::uint32_t>(ent_params::kInviteEnterId),
                 request->Get<std::uint32_t>(ent_params::kInviteUserNumber), result);
}

void AnswerApplication(int line, const wchar_t* handler, std::uint32_t reqid,
                       const std::shared_ptr<BaseResult>& result, std::int32_t event) {
    const auto request = Complete(line, handler, reqid, result);
    if (!request) return;
    PostOpResult(event, request->Get<std::uint32_t>(ent_params::kJoinEnterId),
                 request->Get<std::uint32_t>(ent_params::kJoinUserNumber), result);
}

}  // namespace

void EnterpriseServiceHandler::OnGetEnterInfo(std::uint32_t reqid, std::shared_ptr<EnterInfoResult> result) {
    Answer(__LINE__, L"EnterpriseServiceHandler::OnGetEnterInfo", reqid, result,
           ev::WM_GLB_SVCBRIDGE_GET_ENT_INFO_SUCCESS, 0);
}

void EnterpriseServiceHandler::OnGetEnterPublicInfo(std::uint32_t reqid,
                                                    std::shared_ptr<EnterPublicInfoResult> result) {
    Complete(__LINE__, L"EnterpriseServiceHandler::OnGetEnterPublicInfo", reqid, result);
}

void EnterpriseServiceHandler::OnGetEnterFull(std::uint32_t reqid, std::shared_ptr<EnterFullResult> result) {
    Answer(__LINE__, L"EnterpriseServiceHandler::OnGetEnterFull", reqid, result, ev::EVT_GET_ENT_FULL_SUCCESS,
           ev::EVT_GET_ENT_FULL_FAILED);
}

void EnterpriseServiceHandler::OnInviteUserJoinEnter(std::uint32_t reqid,
                                                     std::shared_ptr<BaseResult> result) {
    Complete(__LINE__, L"EnterpriseServiceHandler::OnInviteUserJoinEnter", reqid, result);
}

void EnterpriseServiceHandler::OnInviteUsersJoinEnter(std::uint32_t reqid,
                                                      std::shared_ptr<InviteUsersJoinEnterResult> result) {
    Complete(__LINE__, L"EnterpriseServiceHandler::OnInviteUsersJoinEnter", reqid, result);
}

void EnterpriseServiceHandler::OnApplyUserJoinEnter(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    Complete(__LINE__, L"EnterpriseServiceHandler::OnApplyUserJoinEnter", reqid, result);
}

void EnterpriseServiceHandler::OnAcceptEnterInvite(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    AnswerInvitation(__LINE__, L"EnterpriseServiceHandler::OnAcceptEnterInvite", reqid, result,
                     ev::EVT_ACCEPT_ENT_INVITE_RESULT);
}

void EnterpriseServiceHandler::OnRefuseEnterInvite(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    AnswerInvitation(__LINE__, L"EnterpriseServiceHandler::OnRefuseEnterInvite", reqid, result,
                     ev::EVT_REFUSE_ENT_INVITE_RESULT);
}

void EnterpriseServiceHandler::OnAcceptUserJoin(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    AnswerApplication(__LINE__, L"EnterpriseServiceHandler::OnAcceptUserJoin", reqid, result,
                      ev::EVT_ACCEPT_ENT_JOIN_RESULT);
}

void EnterpriseServiceHandler::OnRefuseUserJoin(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    AnswerApplication(__LINE__, L"EnterpriseServiceHandler::OnRefuseUserJoin", reqid, result,
                      ev::EVT_REFUSE_ENT_JOIN_RESULT);
}

void EnterpriseServiceHandler::OnGetUserEnters(std::uint32_t reqid,
                                               std::shared_ptr<UserEntersResult> result) {
    Answer(__LINE__, L"EnterpriseServiceHandler::OnGetUserEnters", reqid, result,
           ev::EVT_GET_USER_ENTS_SUCCESS, ev::EVT_GET_USER_ENTS_FAILED);
}

void EnterpriseServiceHandler::OnGetMutualEnterprise(std::uint32_t reqid,
                                                     std::shared_ptr<EnterMutualInfosResult> result) {
    Answer(__LINE__, L"EnterpriseServiceHandler::OnGetMutualEnterprise", reqid, result,
           ev::EVT_GET_MUTUAL_ENT_RESULT, 0);
}

void EnterpriseServiceHandler::OnGetDepartmentTree(std::uint32_t reqid,
                                                   std::shared_ptr<DepartmentTreeResult> result) {
    const auto request = Complete(__LINE__, L"EnterpriseServiceHandler::OnGetDepartmentTree", reqid, result);
    if (!request) return;
    const bool wholeEnterprise = request->Get<std::wstring>(ent_params::kTreeDeptId) == L"0";
    const bool succeeded = result->resultcode == kSuccess;
    const std::int32_t event =
        wholeEnterprise ? (succeeded ? ev::EVT_GET_ENTER_TREE_SUCCESS : ev::EVT_GET_ENTER_TREE_FAILED)
                        : (succeeded ? ev::EVT_GET_DEPART_TREE_RESULT : ev::EVT_GET_DEPART_TREE_FAILED);
    notify_event(ev::type_service, event, result->resultcode, 0, nullptr);
}

void EnterpriseServiceHandler::OnGetDepartmentInfo(std::uint32_t reqid,
                                                   std::shared_ptr<DepartmentInfoResult> result) {
    Answer(__LINE__, L"EnterpriseServiceHandler::OnGetDepartmentInfo", reqid, result,
           ev::EVT_GET_DEPARTMENT_INFO_RESULT, 0);
}

void EnterpriseServiceHandler::OnEditEnterUserInfo(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    Answer(__LINE__, L"EnterpriseServiceHandler::OnEditEnterUserInfo", reqid, result,
           ev::EVT_EDIT_ENT_USER_INFO_SUCCESS, ev::EVT_EDIT_ENT_USER_INFO_FAILED);
}

void EnterpriseServiceHandler::OnGetEnterUserInfo(std::uint32_t reqid,
                                                  std::shared_ptr<EnterUserInfoResult> result) {
    Answer(__LINE__, L"EnterpriseServiceHandler::OnGetEnterUserInfo", reqid, result,
           ev::EVT_GET_ENT_USER_INFO_RESULT, ev::EVT_GET_ENT_USER_INFO_RESULT);
}

void EnterpriseServiceHandler::OnGetEnterUserInfos(std::uint32_t reqid,
                                                   std::shared_ptr<EnterUserInfosResult> result) {
    Answer(__LINE__, L"EnterpriseServiceHandler::OnGetEnterUserInfos", reqid, result,
           ev::EVT_GET_ENT_USER_INFO_RESULT, ev::EVT_GET_ENT_USER_INFO_RESULT);
}

void EnterpriseServiceHandler::OnSetMasterEnter(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    Answer(__LINE__, L"EnterpriseServiceHandler::OnSetMasterEnter", reqid, result, ev::EVT_MASTER_ENT_CHANGED,
           0, ev::type_data);
}

void EnterpriseServiceHandler::OnCanCreateEnter(std::uint32_t reqid, std::shared_ptr<BaseResult> result) {
    if (!Complete(__LINE__, L"EnterpriseServiceHandler::OnCanCreateEnter", reqid, result)) return;
    if (!bridgeState().host) return;
    notify_event(ev::type_service, ev::EVT_CAN_CREATE_ENT_RESULT, result->resultcode,
                 reinterpret_cast<intptr_t>(new kx::str_impl(result->resultmsg)), nullptr);
}

void EnterpriseServiceHandler::OnCreateEnter(std::uint32_t reqid, std::shared_ptr<CreateEnterResult> result) {
    Answer(__LINE__, L"EnterpriseServiceHandler::OnCreateEnter", reqid, result, ev::EVT_CREATE_ENT_SUCCESS,
           ev::EVT_CREATE_ENT_FAILED);
}

void EnterpriseServiceHandler::OnGetDeptMembers(std::uint32_t reqid,
                                                std::shared_ptr<DeptMemberInfosResult> result) {
    Answer(__LINE__, L"EnterpriseServiceHandler::OnGetDeptMembers", reqid, result,
           ev::EVT_GET_DEPT_MEMBERS_RESULT, 0);
}

void EnterpriseServiceHandler::OnGetDeptMemberInfo(std::uint32_t reqid,
                                                   std::shared_ptr<DeptMemberInfoResult> result) {
    Answer(__LINE__, L"EnterpriseServiceHandler::OnGetDeptMemberInfo", reqid, result,
           ev::EVT_GET_DEPT_MEMBER_INFO_RESULT, 0);
}

void EnterpriseServiceHandler::OnGetDeptMemberInfos(std::uint32_t reqid,
                                                    std::shared_ptr<DeptMemberInfosResult> result) {
    Complete(__LINE__, L"EnterpriseServiceHandler::OnGetDeptMemberInfos", reqid, result);
}

}  // namespace qel::pub
