#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "interface/interface_base.h"
#include "interface/pub/enter_user_info.h"

// The SDK's answers of the synchronous reads (parlo/service/result/block_results.h), declared
// here without their header.
namespace parlo::service::result {
struct EnterInfoResultBlock;
struct DepartmentInfoResultBlock;
struct EnterUserInfoResultBlock;
struct ParentDepartmentsBlock;
struct UserDepartmentsBlock;
}  // namespace parlo::service::result

namespace qel::pub {

// The SDK bridge's enterprise facade ("idll.svcbridge.dll"): the user's enterprises,
// invitations and applications, departments and members. Asynchronous operations return the
// request's id (0 when refused) and some answer by host event; the Block and Is operations answer
// on the caller's thread. Declaration order is slot order.
class IImEnt : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"IImEnt";

    // A new empty member card, owned by the caller.
    virtual bool CreateEnterUserInfo(IPubEnterUserInfo** out) = 0;
    virtual uint32_t GetEnterInfo(uint32_t enterId) = 0;
    virtual std::shared_ptr<parlo::service::result::EnterInfoResultBlock> GetEnterInfoBlock(
        uint32_t enterId) = 0;
    virtual uint32_t GetEnterPublicInfo(uint32_t enterId) = 0;
    // The whole enterprise from its root department.
    virtual uint32_t GetEnterFull(uint32_t enterId, uint32_t option) = 0;
    virtual uint32_t InviteUserJoinEnter(const std::wstring& account, const std::wstring& userName,
                                         uint32_t enterId, const std::wstring& deptId,
                                         const std::wstring& position) = 0;
    // Accounts and user names pair by index; vectors of unequal length are refused (0).
    virtual uint32_t InviteUsersJoinEnter(const std::vector<std::wstring>& accounts,
                                          const std::vector<std::wstring>& userNames, uint32_t enterId,
                                          const std::wstring& deptId) = 0;
    virtual uint32_t AcceptEnterInvite(uint32_t enterId, uint32_t userNumber,
                                       const std::wstring& invitationCode) = 0;
    virtual uint32_t RefuseEnterInvite(uint32_t enterId, uint32_t userNumber,
                                       const std::wstring& invitationCode, bool foreverRefuse,
                                       const std::wstring& refuseContent) = 0;
    virtual uint32_t ApplyUserJoinEnter(uint32_t enterId, const std::wstring& applicationContent) = 0;
    virtual uint32_t AcceptUserJoin(uint32_t userNumber, const std::wstring& applyCode, uint32_t enterId) = 0;
    virtual uint32_t RefuseUserJoin(uint32_t userNumber, const std::wstring& applyCode, uint32_t enterId,
                                    bool foreverRefuse, const std::wstring& refuseContent) = 0;
    // Not implemented by the bridge: throws std::logic_error.
    virtual uint32_t LeaveEnterFromUser(uint32_t enterId) = 0;
    // Not implemented by the bridge: throws std::logic_error.
    virtual uint32_t LeaveEnterFromEnter(uint32_t enterId, uint32_t userNumber) = 0;
    // The flag is only filed: calls with different flags are different requests.
    virtual uint32_t GetUserEnters(bool flag) = 0;
    virtual uint32_t GetMutualEnterprise(uint32_t userNumber) = 0;
    virtual uint32_t GetDepartmentTree(uint32_t enterId, const std::wstring& deptId) = 0;
    virtual uint32_t GetDepartmentInfo(uint32_t enterId, const std::wstring& deptId) = 0;
    virtual std::shared_ptr<parlo::service::result::DepartmentInfoResultBlock> GetDepartmentInfoBlock(
        uint32_t enterId, const std::wstring& deptId) = 0;
    // Sends the card's six texts for `enterId`; the card is only read.
    virtual uint32_t EditEnterUserInfo(uint32_t enterId, IPubEnterUserInfo* card) = 0;
    virtual uint32_t GetEnterUserInfo(uint32_t enterId, uint32_t userNumber) = 0;
    virtual std::shared_ptr<parlo::service::result::EnterUserInfoResultBlock> GetEnterUserInfoBlock(
        uint32_t enterId, uint32_t userNumber) = 0;
    virtual uint32_t GetEnterUserInfos(uint32_t enterId, const std::list<uint32_t>& userNumbers) = 0;
    virtual uint32_t SetMasterEnter(uint32_t enterId) = 0;
    virtual uint32_t CanCreateEnter() = 0;
    // Not implemented by the bridge: throws std::logic_error.
    virtual uint32_t EditEnterInfo(uint32_t enterId) = 0;
    virtual uint32_t CreateEnter(const std::wstring& enterName, const std::wstring& shortName,
                                 uint32_t industryId, const std::wstring& website) = 0;
    virtual bool IsEnterExistsUser(uint32_t enterId, uint32_t userNumber) = 0;
    virtual bool IsDepartmentExistsUser(uint32_t enterId, const std::wstring& deptId,
                                        uint32_t userNumber) = 0;
    virtual std::shared_ptr<parlo::service::result::ParentDepartmentsBlock> GetParentDepartmentsBlock(
        uint32_t enterId, const std::wstring& deptId) = 0;
    virtual std::shared_ptr<parlo::service::result::UserDepartmentsBlock> GetUserDepartmentsBlock(
        uint32_t enterId, uint32_t userNumber) = 0;
    virtual uint32_t GetDeptMembers(uint32_t enterId, const std::wstring& deptId) = 0;
    virtual uint32_t GetDeptMemberInfo(uint32_t enterId, const std::wstring& deptId, uint32_t userNumber) = 0;
    virtual uint32_t GetDeptMemberInfos(uint32_t enterId, const std::wstring& deptId,
                                        const std::list<uint32_t>& userNumbers) = 0;
};

}  // namespace qel::pub
