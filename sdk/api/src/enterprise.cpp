// The enterprise facade's enterprises and membership changes: the user's enterprises, one
// enterprise's information, the directory download, creating and editing an enterprise, and
// applying, inviting, accepting, refusing and leaving. What is stored after an answer, and when,
// is the request classes' concern.

#include "parlo/service/enterprise.h"

#include "parlo_clients/enter_changes.h"
#include "parlo_clients/enter_info_reads.h"
#include "parlo_clients/enter_lifecycle.h"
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

std::uint32_t Enterprise::AcceptEnterInvite(std::uint32_t enterId, std::uint32_t reqUserNumber,
                                            const std::wstring& invitationCode,
                                            result::ResultCallback<result::BaseResult> callback) {
    return serviceCenterMgr.doService<enter::AcceptEnterInvite>(callback, enterId, reqUserNumber,
                                                                Utils::toUTF8(invitationCode));
}

}  // namespace parlo::service
