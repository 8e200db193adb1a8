#include "parlo_managers/group_mgr.h"

#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_group_info.h"
#include "parlo_tables/t_group_member_info.h"
#include "parlo_tables/t_user_info.h"

namespace parlo::manager {
namespace {

using database::AutoTransaction;
using database::user::DBUser;
using database::user::TGroupInfo;
using database::user::TGroupMemberInfo;
using database::user::TUserInfo;

constexpr int kSqlError = 1;

std::uint64_t now() {
    return static_cast<std::uint64_t>(common::Utils::getNowMilliseconds());
}

}  // namespace

std::shared_ptr<types::GroupInfo> GroupMgr::getGroupInfo(std::uint32_t groupId) {
    return TGroupInfo::getInstance()->getGroupInfo(groupId);
}

bool GroupMgr::getGroupPublicInfo(std::uint32_t groupId, database::user::group_rpc::GroupPublicInfo& info) {
    return TGroupInfo::getInstance()->getGroupPublicInfo(groupId, info);
}

std::int32_t GroupMgr::getGroupVersion(std::uint32_t groupId) {
    return static_cast<std::int32_t>(TGroupInfo::getInstance()->getGroupVersion(groupId, -1));
}

bool GroupMgr::getUserGroups(std::list<types::GroupInfo>& groups) {
    return TGroupInfo::getInstance()->getUserGroups(groups);
}

bool GroupMgr::getNeedUpdateGroups(std::list<std::uint32_t>& groupIds) {
    return TGroupInfo::getInstance()->getNeedUpdateGroups(groupIds);
}

bool GroupMgr::getGroupMemberInfo(std::uint32_t groupId, std::uint32_t userId, types::GroupMember& member) {
    if (TGroupMemberInfo::getInstance()->getGroupMemberInfo(groupId, userId, member)) return true;
    PARLO_LOGE << "getGroupMemberInfo failed."
               << " groupId=" << groupId << ","
               << " userId=" << userId << ",";
    return false;
}

bool GroupMgr::getGroupMembers(std::uint32_t groupId, std::list<types::GroupMember>& members,
                               std::uint32_t limit) {
    if (TGroupMemberInfo::getInstance()->getGroupMembers(groupId, members, limit)) return true;
    PARLO_LOGE << "getGroupMembers failed."
               << " groupId=" << groupId << ",";
    return false;
}

bool GroupMgr::isStale(std::uint32_t groupId, Freshness which) {
    if (syncVersionMgr.getModuleSyncStatus(SyncVersionMgr::group) != SyncVersionMgr::succeeded) return true;
    TGroupInfo& table = *TGroupInfo::getInstance();
    const std::int64_t time =
        which == Freshness::card ? table.getUpdateTime(groupId, 0) : table.getDownloadTime(groupId, 0);
    return time == 0;
}

bool GroupMgr::isGroupNeedUpdate(std::uint32_t groupId) {
    return isStale(groupId, Freshness::card);
}

bool GroupMgr::isGroupNeedDownload(std::uint32_t groupId) {
    return isStale(groupId, Freshness::members);
}

bool GroupMgr::saveUserGroup(const GroupInfoRecord& info) {
    PARLO_FUNCTION_TRACER();
    AutoTransaction transaction(DBUser::getInstance());
    if (TGroupInfo::getInstance()->save(info, now())) return transaction.commit();
    PARLO_LOGE << "TGroupInfo save failed.";
    transaction.rollback();
    return false;
}

bool GroupMgr::saveUserGroups(const std::vector<GroupInfoRecord>& infos, bool isClear) {
    PARLO_FUNCTION_TRACER();
    AutoTransaction transaction(DBUser::getInstance());
    const std::uint64_t time = now();
    PARLO_LOGI << " isClear=" << isClear << ",";
    const auto fail = [&](const char* line) {
        PARLO_LOGE << line;
        transaction.rollback();
        return false;
    };
    if (isClear && !TGroupInfo::getInstance()->clear()) return fail("TGroupInfo clear failed.");
    if (isClear && !TGroupMemberInfo::getInstance()->clear()) return fail("TGroupMemberInfo clear failed.");
    for (const GroupInfoRecord& info : infos) {
        PARLO_LOGD << " info.groupNumber=" << info.groupNumber << ","
                   << " info.name=" << info.name << ","
                   << " info.numbers=" << info.numbers << ",";
        if (!TGroupInfo::getInstance()->save(info, time)) return fail("TGroupInfo save failed.");
    }
    return transaction.commit();
}

bool GroupMgr::saveGroupMembers(std::uint32_t groupId, const std::vector<GroupMemberRecord>& members,
                                bool setDownloadTime) {
    AutoTransaction transaction(DBUser::getInstance());
    bool saved = false;
    if (!TUserInfo::getInstance()->saveUserInfoByGroupMembers(members)) {
        PARLO_LOGE << "saveUserInfoByGroupMembers failed";
    } else if (TGroupMemberInfo::getInstance()->remove(groupId) == kSqlError) {
        PARLO_LOGE << "remove failed.."
                   << " groupId=" << groupId << ",";
    } else if (!TGroupMemberInfo::getInstance()->saveGroupMembers(groupId, members)) {
        PARLO_LOGE << "saveGroupMembers failed..."
                   << " groupId=" << groupId << ",";
    } else {
        saved = true;
    }
    if (saved) {
        if (setDownloadTime) TGroupInfo::getInstance()->setDownloadTime(groupId, now());
        return transaction.commit();
    }
    PARLO_LOGE << "saveGroupMembers failed. "
               << " groupId=" << groupId << ",";
    transaction.rollback();
    return false;
}

bool GroupMgr::setGroupNeedFull(std::uint32_t groupId) {
    TGroupInfo& table = *TGroupInfo::getInstance();
    if (table.isGroupExsits(groupId)) {
        if (table.setUpdateTime(groupId, 0) && table.setDownloadTime(groupId, 0)) return true;
        PARLO_LOGE << " groupId=" << groupId << ","
                   << " update time failed.";
        return false;
    }
    if (table.insertGroup(groupId)) return true;
    PARLO_LOGE << "insertGroup failed."
               << " groupId=" << groupId << ",";
    return false;
}

bool GroupMgr::deleteGroup(std::uint32_t groupId) {
    PARLO_FUNCTION_TRACER();
    AutoTransaction transaction(DBUser::getInstance());
    const int cardCode = TGroupInfo::getInstance()->remove(groupId);
    const int membersCode = TGroupMemberInfo::getInstance()->remove(groupId);
    if (cardCode != kSqlError && membersCode != kSqlError) return transaction.commit();
    PARLO_LOGE << "GroupMgr::deleteGroup fail. "
               << " groupId=" << groupId << ","
               << " (int)recode=" << (cardCode == kSqlError ? cardCode : membersCode) << ",";
    transaction.rollback();
    return false;
}

bool GroupMgr::removeGroup(std::uint32_t groupId) {
    return TGroupInfo::getInstance()->remove(groupId) != kSqlError &&
           TGroupMemberInfo::getInstance()->remove(groupId) != kSqlError;
}

}  // namespace parlo::manager
