#pragma once

#include "interface/pub/iiment.h"

namespace qel::pub {

// The enterprise facade over the SDK's Enterprise class: each asynchronous operation is one
// request filed under "parlo::service::Enterprise::<function>" (GetUserEnters under
// "parlo::service::EnterpriseService::GetUserEnters").
class ParloEntImpl : public IImEnt {
public:
    // The facade lives as long as the library; no holder can free it.
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    bool CreateEnterUserInfo(IPubEnterUserInfo** out) override;
    uint32_t GetEnterInfo(uint32_t enterId) override;
    std::shared_ptr<parlo::service::result::EnterInfoResultBlock> GetEnterInfoBlock(
        uint32_t enterId) override;
    uint32_t GetEnterPublicInfo(uint32_t enterId) override;
    uint32_t GetEnterFull(uint32_t enterId, uint32_t option) override;
    uint32_t InviteUserJoinEnter(const std::wstring& account, const std::wstring& userName, uint32_t enterId,
                                 const std::wstring& deptId, const std::wstring& position) override;
    uint32_t InviteUsersJoinEnter(const std::vector<std::wstring>& accounts,
                                  const std::vector<std::wstring>& userNames, uint32_t enterId,
                                  const std::wstring& deptId) override;
    uint32_t AcceptEnterInvite(uint32_t enterId, uint32_t userNumber,
                               const std::wstring& invitationCode) override;
    uint32_t RefuseEnterInvite(uint32_t enterId, uint32_t userNumber, const std::wstring& invitationCode,
                               bool foreverRefuse, const std::wstring& refuseContent) override;
    uint32_t ApplyUserJoinEnter(uint32_t enterId, const std::wstring& applicationContent) override;
    uint32_t AcceptUserJoin(uint32_t userNumber, const std::wstring& applyCode, uint32_t enterId) override;
    uint32_t RefuseUserJoin(uint32_t userNumber, const std::wstring& applyCode, uint32_t enterId,
                            bool foreverRefuse, const std::wstring& refuseContent) override;
    uint32_t LeaveEnterFromUser(uint32_t enterId) override;
    uint32_t LeaveEnterFromEnter(uint32_t enterId, uint32_t userNumber) override;
    uint32_t GetUserEnters(bool flag) override;
    uint32_t GetMutualEnterprise(uint32_t userNumber) override;
    uint32_t GetDepartmentTree(uint32_t enterId, const std::wstring& deptId) override;
    uint32_t GetDepartmentInfo(uint32_t enterId, const std::wstring& deptId) override;
    std::shared_ptr<parlo::service::result::DepartmentInfoResultBlock> GetDepartmentInfoBlock(
        uint32_t enterId, const std::wstring& deptId) override;
    uint32_t EditEnterUserInfo(uint32_t enterId, IPubEnterUserInfo* card) override;
    uint32_t GetEnterUserInfo(uint32_t enterId, uint32_t userNumber) override;
    std::shared_ptr<parlo::service::result::EnterUserInfoResultBlock> GetEnterUserInfoBlock(
        uint32_t enterId, uint32_t userNumber) override;
    uint32_t GetEnterUserInfos(uint32_t enterId, const std::list<uint32_t>& userNumbers) override;
    uint32_t SetMasterEnter(uint32_t enterId) override;
    uint32_t CanCreateEnter() override;
    uint32_t EditEnterInfo(uint32_t enterId) override;
    uint32_t CreateEnter(const std::wstring& enterName, const std::wstring& shortName, uint32_t industryId,
                         const std::wstring& website) override;
    bool IsEnterExistsUser(uint32_t enterId, uint32_t userNumber) override;
    bool IsDepartmentExistsUser(uint32_t enterId, const std::wstring& deptId, uint32_t userNumber) override;
    std::shared_ptr<parlo::service::result::ParentDepartmentsBlock> GetParentDepartmentsBlock(
        uint32_t enterId, const std::wstring& deptId) override;
    std::shared_ptr<parlo::service::result::UserDepartmentsBlock> GetUserDepartmentsBlock(
        uint32_t enterId, uint32_t userNumber) override;
    uint32_t GetDeptMembers(uint32_t enterId, const std::wstring& deptId) override;
    uint32_t GetDeptMemberInfo(uint32_t enterId, const std::wstring& deptId, uint32_t userNumber) override;
    uint32_t GetDeptMemberInfos(uint32_t enterId, const std::wstring& deptId,
                                const std::list<uint32_t>& userNumbers) override;
};

ParloEntImpl& entFacade();

}  // namespace qel::pub
