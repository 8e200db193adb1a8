#pragma once

#include <cstdint>
#include <memory>
#include <parlo/service/result/base_result.h>
#include <parlo/service/result/enterprise_results.h>

namespace qel::pub {

// The result handlers of the enterprise facade, on the result-callback frame. The reads write the
// enterprise cache of the global data (enterprise_mappings.h) under the directory manager's lock
// and announce the outcome after it; the SDK's record travels as the event's first shared pointer.
class EnterpriseServiceHandler {
public:
    using BaseResult = parlo::service::result::BaseResult;
    using EnterInfoResult = parlo::service::result::EnterInfoResult;
    using EnterPublicInfoResult = parlo::service::result::EnterPublicInfoResult;
    using EnterFullResult = parlo::service::result::EnterFullResult;
    using InviteUsersJoinEnterResult = parlo::service::result::InviteUsersJoinEnterResult;
    using UserEntersResult = parlo::service::result::UserEntersResult;
    using EnterMutualInfosResult = parlo::service::result::EnterMutualInfosResult;
    using DepartmentTreeResult = parlo::service::result::DepartmentTreeResult;
    using DepartmentInfoResult = parlo::service::result::DepartmentInfoResult;
    using EnterUserInfoResult = parlo::service::result::EnterUserInfoResult;
    using EnterUserInfosResult = parlo::service::result::EnterUserInfosResult;
    using CreateEnterResult = parlo::service::result::CreateEnterResult;
    using DeptMemberInfosResult = parlo::service::result::DeptMemberInfosResult;
    using DeptMemberInfoResult = parlo::service::result::DeptMemberInfoResult;

    static void OnGetEnterInfo(std::uint32_t reqid, std::shared_ptr<EnterInfoResult> result);
    static void OnGetEnterPublicInfo(std::uint32_t reqid, std::shared_ptr<EnterPublicInfoResult> result);
    static void OnGetEnterFull(std::uint32_t reqid, std::shared_ptr<EnterFullResult> result);
    static void OnInviteUserJoinEnter(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnInviteUsersJoinEnter(std::uint32_t reqid,
                                       std::shared_ptr<InviteUsersJoinEnterResult> result);
    static void OnApplyUserJoinEnter(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    // The four below post an EnterOpResultImpl (lparam and the payload's first object) with the
    // code as wparam, whatever the code.
    static void OnAcceptEnterInvite(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnRefuseEnterInvite(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnAcceptUserJoin(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnRefuseUserJoin(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnGetUserEnters(std::uint32_t reqid, std::shared_ptr<UserEntersResult> result);
    static void OnGetMutualEnterprise(std::uint32_t reqid, std::shared_ptr<EnterMutualInfosResult> result);
    // The enterprise-tree events for the root department "0", the department-tree ones otherwise;
    // an enterprise that is not cached fails.
    static void OnGetDepartmentTree(std::uint32_t reqid, std::shared_ptr<DepartmentTreeResult> result);
    static void OnGetDepartmentInfo(std::uint32_t reqid, std::shared_ptr<DepartmentInfoResult> result);
    static void OnEditEnterUserInfo(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnGetEnterUserInfo(std::uint32_t reqid, std::shared_ptr<EnterUserInfoResult> result);
    static void OnGetEnterUserInfos(std::uint32_t reqid, std::shared_ptr<EnterUserInfosResult> result);
    // Stores the master enterprise and posts EVT_MASTER_ENT_CHANGED (data event) on success only.
    static void OnSetMasterEnter(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    // EVT_CAN_CREATE_ENT_RESULT with a new text of the service's message as lparam and second object.
    static void OnCanCreateEnter(std::uint32_t reqid, std::shared_ptr<BaseResult> result);
    static void OnCreateEnter(std::uint32_t reqid, std::shared_ptr<CreateEnterResult> result);
    static void OnGetDeptMembers(std::uint32_t reqid, std::shared_ptr<DeptMemberInfosResult> result);
    static void OnGetDeptMemberInfo(std::uint32_t reqid, std::shared_ptr<DeptMemberInfoResult> result);
    static void OnGetDeptMemberInfos(std::uint32_t reqid, std::shared_ptr<DeptMemberInfosResult> result);
};

}  // namespace qel::pub
