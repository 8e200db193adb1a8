// The enterprise facade's enterprises and membership changes: the user's enterprises, one
// enterprise's information, the directory download, creating and editing an enterprise, and
// applying, inviting, accepting, refusing and leaving. What is stored after an answer, and when,
// is the request classes' concern.

#include "parlo/service/enterprise.h"

#include <map>
#include <string>
#include <vector>

#include "parlo_clients/enter_changes.h"
#include "parlo_clients/enter_info_reads.h"
#include "parlo_clients/enter_lifecycle.h"
#include "parlo_clients/enter_membership_commands.h"
#include "parlo_clients/enterprise_sync.h"
#include "parlo_clients/get_mutual_enterprise.h"
#include "parlo_clients/get_user_enters.h"
#include "parlo_clients/set_master_enter.h"
#include "parlo_core/utils.h"
#include "parlo_managers/enterprise_mgr.h"
#include "parlo_schema_convert/schema_convertor.h"
#include "parlo_services/enter/download_enter_file_search.h"
#include "parlo_services/service_center_mgr.h"

namespace parlo::service {

namespace {

using common::Utils;
using manager::serviceCenterMgr;

// Calls of the facade never tell the enterprise sync handler; the SDK's own refreshes do.
constexpr bool isSyncNotify = false;

// The invitees as (account, name) pairs, each one text "<account>\0<name>", so that the key
// holds which name goes with which account. An account given again takes its later name; the
// pairs follow in account order.
std::vector<std::string> inviteePairs(const std::list<InviteUsersArgs>& users) {
    std::map<std::string, std::string> nameOf;
    for (const auto& user : users) nameOf[Utils::toUTF8(user.account)] = Utils::toUTF8(user.userName);
    std::vector<std::string> pairs;
    pairs.reserve(nameOf.size());
    for (const auto& [account, name] : nameOf) pairs.push_back(account + '\0' + name);
    return pairs;
}

}  // namespace

Enterprise& Enterprise::operator=(const Enterprise&) = default;
Enterprise& Enterprise::operator=(Enterprise&&) = default;

// Enterprises.

std::uint32_t Enterprise::GetUserEnters(result::ResultCallback<result::UserEntersResult> callback) {
    return serviceCenterMgr.doService<enter::GetUserEnters>(callback);
}

// The notify flag is part of the key, so this call and a Block read's refresh never join.
std::uint32_t Enterprise::GetEnterInfo(std::uint32_t enterId,
                                       result::ResultCallback<result::EnterInfoResult> callback) {
    return serviceCenterMgr.doService<enter::GetEnterInfo>(callback, enterId, isSyncNotify);
}

std::shared_ptr<result::EnterInfoResultBlock> Enterprise::GetEnterInfoBlock(std::uint32_t enterId) {
    return serviceCenterMgr.doServiceBlock<enter::GetEnterInfo>(enterId);
}

std::uint32_t Enterprise::GetEnterPublicInfo(std::uint32_t enterId,
                                             result::ResultCallback<result::EnterPublicInfoResult> callback) {
    return serviceCenterMgr.doService<enter::GetEnterPublicInfo>(callback, enterId);
}

std::uint32_t Enterprise::GetMutualEnterprise(
    std::uint32_t reqUserNumber, result::ResultCallback<result::EnterMutualInfosResult> callback) {
    return serviceCenterMgr.doService<enter::GetMutualEnterprise>(callback, reqUserNumber);
}

// The full form of the download: its key is one value longer than the department tree's, so the
// two never join.
std::uint32_t Enterprise::GetEnterFull(std::uint32_t enterId, const std::wstring& deptId,
                                       std::uint32_t option,
                                       result::ResultCallback<result::EnterFullResult> callback) {
    return serviceCenterMgr.doService<enter::DownloadEnterFileSearch>(callback, static_cast<int>(enterId),
                                                                      Utils::toUTF8(deptId), option);
}

std::uint32_t Enterprise::CanCreateEnter(result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<enter::CanCreateEnter>(callback);
}

std::uint32_t Enterprise::CanJoinEnter(result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<enter::CanJoinEnter>(callback);
}

std::uint32_t Enterprise::CreateEnter(const std::wstring& enterName, const std::wstring& shortName,
                                      std::uint32_t industryId, const std::wstring& website,
                                      result::ResultCallback<result::CreateEnterResult> callback) {
    return serviceCenterMgr.doService<enter::CreateEnter>(
        callback, Utils::toUTF8(enterName), Utils::toUTF8(shortName), industryId, Utils::toUTF8(website));
}

// Every field travels, marked as set. The record has no key rule, so no edit joins another.
std::uint32_t Enterprise::EditEnterInfo(const types::EnterInfo& enterInfo,
                                        result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<enter::EditEnterInfo>(callback, common::SchemaConvertor::To(enterInfo));
}

std::uint32_t Enterprise::SetMasterEnter(std::uint32_t enterId,
                                         result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<enter::SetMasterEnter>(callback, enterId);
}

bool Enterprise::IsEnterExistsUser(std::uint32_t enterId, std::uint32_t userId) {
    return manager::enterpriseMgr.isEnterExistsUser(enterId, userId);
}

// Joining, invitations and leaving.

std::uint32_t Enterprise::ApplyUserJoinEnter(std::uint32_t enterId, const std::wstring& applicationContent,
                                             result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<enter::ApplyUserJoinEnter>(callback, enterId,
                                                                 Utils::toUTF8(applicationContent));
}

std::uint32_t Enterprise::AcceptUserJoin(std::uint32_t reqUserNumber, const std::wstring& applyCode,
                                         std::uint32_t enterId,
                                         result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<enter::AcceptUserJoin>(callback, reqUserNumber,
                                                             Utils::toUTF8(applyCode), enterId);
}

std::uint32_t Enterprise::RefuseUserJoin(std::uint32_t reqUserNumber, const std::wstring& applyCode,
                                         std::uint32_t enterId, bool foreverRefuse,
                                         const std::wstring& refuseContent,
                                         result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<enter::RefuseUserJoin>(callback, reqUserNumber,
                                                             Utils::toUTF8(applyCode), enterId, foreverRefuse,
                                                             Utils::toUTF8(refuseContent));
}

std::uint32_t Enterprise::InviteUserJoinEnter(const std::wstring& account, const std::wstring& username,
                                              std::uint32_t enterId, const std::wstring& deptId,
                                              const std::wstring& position,
                                              result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<enter::InviteUserJoinEnter>(
        callback, Utils::toUTF8(account), Utils::toUTF8(username), enterId, Utils::toUTF8(deptId),
        Utils::toUTF8(position));
}

// The request splits the pairs into the two aligned lists it sends; an empty list sends two
// empty lists.
std::uint32_t Enterprise::InviteUsersJoinEnter(
    const std::list<InviteUsersArgs>& users, std::uint32_t enterId, const std::wstring& deptId,
    result::ResultCallback<result::InviteUsersJoinEnterResult> callback) {
    return serviceCenterMgr.doService<enter::InviteUsersJoinEnter>(callback, inviteePairs(users), enterId,
                                                                   Utils::toUTF8(deptId));
}

std::uint32_t Enterprise::AcceptEnterInvite(std::uint32_t enterId, std::uint32_t reqUserNumber,
                                            const std::wstring& invitationCode,
                                            result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<enter::AcceptEnterInvite>(callback, enterId, reqUserNumber,
                                                                Utils::toUTF8(invitationCode));
}

std::uint32_t Enterprise::RefuseEnterInvite(std::uint32_t enterId, std::uint32_t reqUserNumber,
                                            const std::wstring& invitationCode, bool foreverRefuse,
                                            const std::wstring& refuseContent,
                                            result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<enter::RefuseEnterInvite>(callback, enterId, reqUserNumber,
                                                                Utils::toUTF8(invitationCode), foreverRefuse,
                                                                Utils::toUTF8(refuseContent));
}

std::uint32_t Enterprise::LeaveEnterFromEnter(std::uint32_t enterId, std::uint32_t reqUserNumber,
                                              result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<enter::LeaveEnterFromEnter>(callback, enterId, reqUserNumber);
}

std::uint32_t Enterprise::LeaveEnterFromUser(std::uint32_t enterId,
                                             result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<enter::LeaveEnterFromUser>(callback, enterId);
}

}  // namespace parlo::service
