#include "parlo_managers/user_mgr.h"

#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_user_info.h"

namespace parlo::manager {
namespace {

using database::AutoTransaction;
using database::user::DBUser;
using database::user::TUserInfo;

bool isComplete(const database::user::user_rpc::UserPublicInfo& info) {
    const auto& set = info.__isset;
    return set.personalSignature && set.sex && set.avatar && set.extend;
}

}  // namespace

bool UserMgr::saveUserPublicInfo(const database::user::user_rpc::UserPublicInfo& info) {
    const std::uint64_t now = static_cast<std::uint64_t>(common::Utils::getNowMilliseconds());
    TUserInfo& table = *TUserInfo::getInstance();
    const std::uint32_t id = static_cast<std::uint32_t>(info.userNumber);
    const bool complete = isComplete(info);
    if (!table.isUserExsits(id)) return table.savePublicInfo(info, complete ? now : 0);
    const auto& set = info.__isset;
    if (!table.setNickName(id, info.nickName)) return false;
    if (set.avatar && !table.setAvatar(id, info.avatar)) return false;
    if (set.personalSignature && !table.setPersonalSignature(id, info.personalSignature)) return false;
    if (set.sex && !table.setSex(id, info.sex)) return false;
    if (set.extend && !table.setExtend(id, info.extend)) return false;
    return !complete || table.setUpdateTime(id, now);
}

bool UserMgr::saveUserPublicInfos(const std::vector<database::user::user_rpc::UserPublicInfo>& infos) {
    if (infos.empty()) PARLO_LOGW << "infos.size <= 0";
    AutoTransaction transaction(DBUser::getInstance());
    bool allSaved = true;
    for (const auto& info : infos) {
        if (saveUserPublicInfo(info)) continue;
        // The nick name is a name shown to everybody, not private content.
        PARLO_LOGW << "saveUserPublicInfo fail."
                   << " it.userNumber=" << info.userNumber << ","
                   << " it.nickName=" << info.nickName << ",";
        allSaved = false;
    }
    return allSaved;
}

bool UserMgr::getUserPublicInfo(std::uint32_t userId, types::UserPublicInfo& info,
                                std::uint64_t& updateTime) {
    updateTime = 0;
    return TUserInfo::getInstance()->queryPublicInfo(userId, info, updateTime);
}

bool UserMgr::markForPull(const std::set<std::uint32_t>& userIds) {
    TUserInfo& table = *TUserInfo::getInstance();
    for (const std::uint32_t id : userIds) {
        if (!table.isUserExsits(id) || table.setUpdateTime(id, 0)) continue;
        PARLO_LOGE << "setUpdateTime failed"
                   << " userId=" << id << ",";
        return false;
    }
    return true;
}

bool UserMgr::startSyncLatestVersion() {
    PARLO_FUNCTION_TRACER();
    bool result = false;
    {
        // Commits also after a failure: users marked before it stay marked.
        AutoTransaction transaction(DBUser::getInstance());
        SyncInfoSets sets = syncVersionMgr.getSyncInfo(SyncVersionMgr::user);
        sets.fulls.merge(sets.updates);
        result = markForPull(sets.fulls);
    }
    syncVersionMgr.setModuleSyncStatus(SyncVersionMgr::user,
                                       result ? SyncVersionMgr::succeeded : SyncVersionMgr::failed);
    return result;
}

}  // namespace parlo::manager
