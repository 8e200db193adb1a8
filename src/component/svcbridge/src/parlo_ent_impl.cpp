#include "svcbridge/parlo_ent_impl.h"

#include <parlo/service/enterprise.h>

#include "interface/log_interface.h"
#include "svcbridge/enterprise_service_handler.h"
#include "svcbridge/request_mgr.h"

namespace qel::pub {

using parlo::service::Enterprise;
using EntHandler = EnterpriseServiceHandler;

namespace {

// GetEnterFull asks from the root department and files a pointer to this very text.
constexpr const wchar_t* kRootDept = L"0";

std::wstring TextOf(kx::istr* text) {
    const wchar_t* value = text ? text->c_str() : nullptr;
    return value ? value : L"";
}

}  // namespace

bool ParloEntImpl::CreateEnterUserInfo(IPubEnterUserInfo** out) {
    if (!out) return false;
    *out = new EnterUserInfoImpl;
    return true;
}

uint32_t ParloEntImpl::GetEnterInfo(uint32_t enterId) {
    return requestMgr().DoRequest(Enterprise::GetEnterInfo, "parlo::service::Enterprise::GetEnterInfo",
                                  EntHandler::OnGetEnterInfo, enterId);
}

std::shared_ptr<parlo::service::result::EnterInfoResultBlock> ParloEntImpl::GetEnterInfoBlock(
    uint32_t enterId) {
    return Enterprise::GetEnterInfoBlock(enterId);
}

uint32_t ParloEntImpl::GetEnterPublicInfo(uint32_t enterId) {
    return requestMgr().DoRequest(Enterprise::GetEnterPublicInfo,
                                  "parlo::service::Enterprise::GetEnterPublicInfo",
                                  EntHandler::OnGetEnterPublicInfo, enterId);
}

uint32_t ParloEntImpl::GetEnterFull(uint32_t enterId, uint32_t option) {
    return requestMgr().DoRequest(Enterprise::GetEnterFull, "parlo::service::Enterprise::GetEnterFull",
                                  EntHandler::OnGetEnterFull, enterId, kRootDept, option);
}

uint32_t ParloEntImpl::InviteUserJoinEnter(const std::wstring& account, const std::wstring& userName,
                                           uint32_t enterId, const std::wstring& deptId,
                                           const std::wstring& position) {
    return requestMgr().DoRequest(
        Enterprise::InviteUserJoinEnter, "parlo::service::Enterprise::InviteUserJoinEnter",
        EntHandler::OnInviteUserJoinEnter, account, userName, enterId, deptId, position);
}

uint32_t ParloEntImpl::InviteUsersJoinEnter(const std::vector<std::wstring>& accounts,
                                            const std::vector<std::wstring>& userNames, uint32_t enterId,
                                            const std::wstring& deptId) {
    // The vectors pair by index: a shorter name list would be read past its end.
    if (accounts.size() != userNames.size()) {
        QEL_LOG_ERROR(L"ParloEntImpl::InviteUsersJoinEnter(): %zu accounts but %zu user names, nothing sent",
                      accounts.size(), userNames.size());
        return 0;
    }
    std::list<parlo::service::InviteUsersArgs> invitees;
    for (std::size_t i = 0; i < accounts.size(); ++i) invitees.push_back({accounts[i], userNames[i]});
    return requestMgr().DoRequest(Enterprise::InviteUsersJoinEnter,
                                  "parlo::service::Enterprise::InviteUsersJoinEnter",
                                  EntHandler::OnInviteUsersJoinEnter, invitees, enterId, deptId);
}

uint32_t ParloEntImpl::AcceptEnterInvite(uint32_t enterId, uint32_t userNumber,
                                         const std::wstring& invitationCode) {
    return requestMgr().DoRequest(Enterprise::AcceptEnterInvite,
                                  "parlo::service::Enterprise::AcceptEnterInvite",
                                  EntHandler::OnAcceptEnterInvite, enterId, userNumber, invitationCode);
}

uint32_t ParloEntImpl::RefuseEnterInvite(uint32_t enterId, uint32_t userNumber,
                                         const std::wstring& invitationCode, bool foreverRefuse,
                                         const std::wstring& refuseContent) {
    return requestMgr().DoRequest(
        Enterprise::RefuseEnterInvite, "parlo::service::Enterprise::RefuseEnterInvite",
        EntHandler::OnRefuseEnterInvite, enterId, userNumber, invitationCode, foreverRefuse, refuseContent);
}

uint32_t ParloEntImpl::ApplyUserJoinEnter(uint32_t enterId, const std::wstring& applicationContent) {
    return requestMgr().DoRequest(Enterprise::ApplyUserJoinEnter,
                                  "parlo::service::Enterprise::ApplyUserJoinEnter",
                                  EntHandler::OnApplyUserJoinEnter, enterId, applicationContent);
}

uint32_t ParloEntImpl::AcceptUserJoin(uint32_t userNumber, const std::wstring& applyCode, uint32_t enterId) {
    return requestMgr().DoRequest(Enterprise::AcceptUserJoin, "parlo::service::Enterprise::AcceptUserJoin",
                                  EntHandler::OnAcceptUserJoin, userNumber, applyCode, enterId);
}

uint32_t ParloEntImpl::RefuseUserJoin(uint32_t userNumber, const std::wstring& applyCode, uint32_t enterId,
                                      bool foreverRefuse, const std::wstring& refuseContent) {
    return requestMgr().DoRequest(Enterprise::RefuseUserJoin, "parlo::service::Enterprise::RefuseUserJoin",
                                  EntHandler::OnRefuseUserJoin, userNumber, applyCode, enterId, foreverRefuse,
                                  refuseContent);
}

// Not built: refused like any request the bridge cannot start (0, one line), since an exception
// would cross into the calling module.
uint32_t ParloEntImpl::LeaveEnterFromUser(uint32_t) {
    QEL_LOG_ERROR(L"The method [LeaveEnterFromUser] is not implemented");
    return 0;
}

uint32_t ParloEntImpl::LeaveEnterFromEnter(uint32_t, uint32_t) {
    QEL_LOG_ERROR(L"The method [LeaveEnterFromEnter] is not implemented");
    return 0;
}

uint32_t ParloEntImpl::GetUserEnters(bool flag) {
    // The flag is filed but not sent.
    const auto ask = [](bool, auto handler) { return Enterprise::GetUserEnters(handler); };
    return requestMgr().DoRequest(ask, "parlo::service::EnterpriseService::GetUserEnters",
                                  EntHandler::OnGetUserEnters, flag);
}

uint32_t ParloEntImpl::GetMutualEnterprise(uint32_t userNumber) {
    return requestMgr().DoRequest(Enterprise::GetMutualEnterprise,
                                  "parlo::service::Enterprise::GetMutualEnterprise",
                                  EntHandler::OnGetMutualEnterprise, userNumber);
}

uint32_t ParloEntImpl::GetDepartmentTree(uint32_t enterId, const std::wstring& deptId) {
    return requestMgr().DoRequest(Enterprise::GetDepartmentTree,
                                  "parlo::service::Enterprise::GetDepartmentTree",
                                  EntHandler::OnGetDepartmentTree, enterId, deptId);
}

uint32_t ParloEntImpl::GetDepartmentInfo(uint32_t enterId, const std::wstring& deptId) {
    return requestMgr().DoRequest(Enterprise::GetDepartmentInfo,
                                  "parlo::service::Enterprise::GetDepartmentInfo",
                                  EntHandler::OnGetDepartmentInfo, enterId, deptId);
}

std::shared_ptr<parlo::service::result::DepartmentInfoResultBlock> ParloEntImpl::GetDepartmentInfoBlock(
    uint32_t enterId, const std::wstring& deptId) {
    return Enterprise::GetDepartmentInfoBlock(enterId, deptId);
}

uint32_t ParloEntImpl::EditEnterUserInfo(uint32_t enterId, IPubEnterUserInfo* card) {
    if (!card) {
        QEL_LOG_ERROR(L"ParloEntImpl::EditEnterUserInfo(): no card, nothing sent");
        return 0;
    }
    // Copies: the request keeps what was sent whatever the caller does to the card afterwards.
    return requestMgr().DoRequest(
        Enterprise::EditEnterUserInfo, "parlo::service::Enterprise::EditEnterUserInfo",
        EntHandler::OnEditEnterUserInfo, enterId, TextOf(card->staffid), TextOf(card->officePhone),
        TextOf(card->officePhoneExt), TextOf(card->fax), TextOf(card->email), TextOf(card->mobile));
}

uint32_t ParloEntImpl::GetEnterUserInfo(uint32_t enterId, uint32_t userNumber) {
    return requestMgr().DoRequest(Enterprise::GetEnterUserInfo,
                                  "parlo::service::Enterprise::GetEnterUserInfo",
                                  EntHandler::OnGetEnterUserInfo, enterId, userNumber);
}

std::shared_ptr<parlo::service::result::EnterUserInfoResultBlock> ParloEntImpl::GetEnterUserInfoBlock(
    uint32_t enterId, uint32_t userNumber) {
    return Enterprise::GetEnterUserInfoBlock(enterId, userNumber);
}

uint32_t ParloEntImpl::GetEnterUserInfos(uint32_t enterId, const std::list<uint32_t>& userNumbers) {
    return requestMgr().DoRequest(Enterprise::GetEnterUserInfos,
                                  "parlo::service::Enterprise::GetEnterUserInfos",
                                  EntHandler::OnGetEnterUserInfos, enterId, userNumbers);
}

uint32_t ParloEntImpl::SetMasterEnter(uint32_t enterId) {
    return requestMgr().DoRequest(Enterprise::SetMasterEnter, "parlo::service::Enterprise::SetMasterEnter",
                                  EntHandler::OnSetMasterEnter, enterId);
}

uint32_t ParloEntImpl::CanCreateEnter() {
    return requestMgr().DoRequest(Enterprise::CanCreateEnter, "parlo::service::Enterprise::CanCreateEnter",
                                  EntHandler::OnCanCreateEnter);
}

uint32_t ParloEntImpl::EditEnterInfo(uint32_t) {
    QEL_LOG_ERROR(L"The method [EditEnterInfo] is not implemented.");
    return 0;
}

uint32_t ParloEntImpl::CreateEnter(const std::wstring& enterName, const std::wstring& shortName,
                                   uint32_t industryId, const std::wstring& website) {
    return requestMgr().DoRequest(Enterprise::CreateEnter, "parlo::service::Enterprise::CreateEnter",
                                  EntHandler::OnCreateEnter, enterName, shortName, industryId, website);
}

bool ParloEntImpl::IsEnterExistsUser(uint32_t enterId, uint32_t userNumber) {
    return Enterprise::IsEnterExistsUser(enterId, userNumber);
}

bool ParloEntImpl::IsDepartmentExistsUser(uint32_t enterId, const std::wstring& deptId, uint32_t userNumber) {
    return Enterprise::IsDepartmentExistsUser(enterId, deptId, userNumber);
}

std::shared_ptr<parlo::service::result::ParentDepartmentsBlock> ParloEntImpl::GetParentDepartmentsBlock(
    uint32_t enterId, const std::wstring& deptId) {
    return Enterprise::GetParentDepartmentsBlock(enterId, deptId);
}

std::shared_ptr<parlo::service::result::UserDepartmentsBlock> ParloEntImpl::GetUserDepartmentsBlock(
    uint32_t enterId, uint32_t userNumber) {
    return Enterprise::GetUserDepartmentsBlock(enterId, userNumber);
}

uint32_t ParloEntImpl::GetDeptMembers(uint32_t enterId, const std::wstring& deptId) {
    return requestMgr().DoRequest(Enterprise::GetDeptMembers, "parlo::service::Enterprise::GetDeptMembers",
                                  EntHandler::OnGetDeptMembers, enterId, deptId);
}

uint32_t ParloEntImpl::GetDeptMemberInfo(uint32_t enterId, const std::wstring& deptId, uint32_t userNumber) {
    return requestMgr().DoRequest(Enterprise::GetDeptMemberInfo,
                                  "parlo::service::Enterprise::GetDeptMemberInfo",
                                  EntHandler::OnGetDeptMemberInfo, enterId, deptId, userNumber);
}

uint32_t ParloEntImpl::GetDeptMemberInfos(uint32_t enterId, const std::wstring& deptId,
                                          const std::list<uint32_t>& userNumbers) {
    return requestMgr().DoRequest(Enterprise::GetDeptMemberInfos,
                                  "parlo::service::Enterprise::GetDeptMemberInfos",
                                  EntHandler::OnGetDeptMemberInfos, enterId, deptId, userNumbers);
}

ParloEntImpl& entFacade() {
    static ParloEntImpl facade;
    return facade;
}

}  // namespace qel::pub
