#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "parlo/export.h"
#include "parlo/service/callback.h"
#include "parlo/service/result/base_result.h"
#include "parlo/service/result/block_results.h"
#include "parlo/service/result/enterprise_results.h"
#include "parlo/types/enterprise.h"

namespace parlo::service {

// One invitee of Enterprise::InviteUsersJoinEnter; the account identifies the entry.
struct InviteUsersArgs {
    std::wstring account;
    std::wstring userName;
};

// The enterprise directory: enterprises, joining and leaving, departments and members, and the
// local department queries. The Block and Is functions answer on the caller's thread; the rest
// return a request id (0 when refused) and answer once on an SDK thread.
class PARLO_API Enterprise {
public:
    Enterprise() = default;
    Enterprise(const Enterprise&) = default;
    Enterprise(Enterprise&&) = default;
    Enterprise& operator=(const Enterprise&);
    Enterprise& operator=(Enterprise&&);

    // Enterprises.
    static std::uint32_t GetUserEnters(result::ResultCallback<result::UserEntersResult> callback);
    static std::uint32_t GetEnterInfo(std::uint32_t enterId,
                                      result::ResultCallback<result::EnterInfoResult> callback);
    static std::shared_ptr<result::EnterInfoResultBlock> GetEnterInfoBlock(std::uint32_t enterId);
    static std::uint32_t GetEnterPublicInfo(std::uint32_t enterId,
                                            result::ResultCallback<result::EnterPublicInfoResult> callback);
    static std::uint32_t GetMutualEnterprise(std::uint32_t reqUserNumber,
                                             result::ResultCallback<result::EnterMutualInfosResult> callback);
    static std::uint32_t GetEnterFull(std::uint32_t enterId, const std::wstring& deptId, std::uint32_t option,
                                      result::ResultCallback<result::EnterFullResult> callback);
    static std::uint32_t CanCreateEnter(result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t CanJoinEnter(result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t CreateEnter(const std::wstring& enterName, const std::wstring& shortName,
                                     std::uint32_t industryId, const std::wstring& website,
                                     result::ResultCallback<result::CreateEnterResult> callback);
    static std::uint32_t EditEnterInfo(const types::EnterInfo& enterInfo,
                                       result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t SetMasterEnter(std::uint32_t enterId,
                                        result::ResultCallback<result::BaseResult> callback);
    static bool IsEnterExistsUser(std::uint32_t enterId, std::uint32_t userId);

    // Joining, invitations and leaving.
    static std::uint32_t ApplyUserJoinEnter(std::uint32_t enterId, const std::wstring& applicationContent,
                                            result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t AcceptUserJoin(std::uint32_t reqUserNumber, const std::wstring& applyCode,
                                        std::uint32_t enterId,
                                        result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t RefuseUserJoin(std::uint32_t reqUserNumber, const std::wstring& applyCode,
                                        std::uint32_t enterId, bool foreverRefuse,
                                        const std::wstring& refuseContent,
                                        result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t InviteUserJoinEnter(const std::wstring& account, const std::wstring& username,
                                             std::uint32_t enterId, const std::wstring& deptId,
                                             const std::wstring& position,
                                             result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t InviteUsersJoinEnter(
        const std::list<InviteUsersArgs>& users, std::uint32_t enterId, const std::wstring& deptId,
        result::ResultCallback<result::InviteUsersJoinEnterResult> callback);
    static std::uint32_t AcceptEnterInvite(std::uint32_t enterId, std::uint32_t reqUserNumber,
                                           const std::wstring& invitationCode,
                                           result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t RefuseEnterInvite(std::uint32_t enterId, std::uint32_t reqUserNumber,
                                           const std::wstring& invitationCode, bool foreverRefuse,
                                           const std::wstring& refuseContent,
                                           result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t LeaveEnterFromEnter(std::uint32_t enterId, std::uint32_t reqUserNumber,
                                             result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t LeaveEnterFromUser(std::uint32_t enterId,
                                            result::ResultCallback<result::BaseResult> callback);

    // Departments and members.
    static std::uint32_t AddDepartment(std::uint32_t enterId, const std::wstring& parentDeptId,
                                       const std::wstring& deptName, std::uint32_t sortNo,
                                       const std::wstring& synopsis,
                                       result::ResultCallback<result::AddDepartmentResult> callback);
    static std::uint32_t EditDepartment(std::uint32_t enterId, const std::wstring& deptId,
                                        const std::wstring& deptName, std::uint32_t sortNo,
                                        const std::wstring& synopsis,
                                        result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t RemoveDepartment(std::uint32_t enterId, const std::wstring& deptId,
                                          result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t AddUserToDept(std::uint32_t enterId, const std::wstring& deptId,
                                       const std::list<std::uint32_t>& userNumbers,
                                       result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t RemoveUserFromDept(std::uint32_t enterId, const std::wstring& deptId,
                                            const std::list<std::uint32_t>& userNumbers,
                                            result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t EditDeptUserInfo(std::uint32_t enterId, const std::wstring& deptId,
                                          std::uint32_t reqUserNumber, const std::wstring& username,
                                          const std::wstring& position,
                                          result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t EditEnterUserInfo(std::uint32_t enterId, const std::wstring& staffid,
                                           const std::wstring& officePhone,
                                           const std::wstring& officePhoneExt, const std::wstring& fax,
                                           const std::wstring& email, const std::wstring& mobile,
                                           result::ResultCallback<result::BaseResult> callback);
    static std::uint32_t GetDepartmentInfo(std::uint32_t enterId, const std::wstring& deptId,
                                           result::ResultCallback<result::DepartmentInfoResult> callback);
    static std::uint32_t GetDepartmentTree(std::uint32_t enterId, const std::wstring& deptId,
                                           result::ResultCallback<result::DepartmentTreeResult> callback);
    static std::uint32_t GetDeptMembers(std::uint32_t enterId, const std::wstring& deptId,
                                        result::ResultCallback<result::DeptMemberInfosResult> callback);
    static std::uint32_t GetDeptMemberInfo(std::uint32_t enterId, const std::wstring& deptId,
                                           std::uint32_t reqUserNumber,
                                           result::ResultCallback<result::DeptMemberInfoResult> callback);
    static std::uint32_t GetDeptMemberInfos(std::uint32_t enterId, const std::wstring& deptId,
                                            const std::list<std::uint32_t>& userNumbers,
                                            result::ResultCallback<result::DeptMemberInfosResult> callback);
    static std::uint32_t GetEnterUserInfo(std::uint32_t enterId, std::uint32_t reqUserNumber,
                                          result::ResultCallback<result::EnterUserInfoResult> callback);
    static std::uint32_t GetEnterUserInfos(std::uint32_t enterId, const std::list<std::uint32_t>& userNumbers,
                                           result::ResultCallback<result::EnterUserInfosResult> callback);
    static std::shared_ptr<result::DepartmentInfoResultBlock> GetDepartmentInfoBlock(
        std::uint32_t enterId, const std::wstring& deptId);
    static std::shared_ptr<result::EnterUserInfoResultBlock> GetEnterUserInfoBlock(
        std::uint32_t enterId, std::uint32_t reqUserNumber);

    // Local department queries.
    static std::shared_ptr<result::UserDepartmentsBlock> GetUserDepartmentsBlock(std::uint32_t enterId,
                                                                                 std::uint32_t userId);
    static std::shared_ptr<result::ParentDepartmentsBlock> GetParentDepartmentsBlock(
        std::uint32_t enterId, const std::wstring& deptId);
    static std::uint32_t GetParentsDepartments(
        const std::list<types::EnterDeptPair>& departments,
        result::ResultCallback<result::ParentsDepartmentsResult> callback);
    static bool IsDepartmentExistsUser(std::uint32_t enterId, const std::wstring& deptId,
                                       std::uint32_t userId);
};

}  // namespace parlo::service
