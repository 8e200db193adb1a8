#include "parlo_managers/friend_mgr.h"

#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_managers/background_requests.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_contact_sync_info.h"
#include "parlo_tables/t_friend_info.h"
#include "parlo_tables/t_user_info.h"

namespace parlo::manager {
namespace {

using database::AutoTransaction;
using database::user::DBUser;
using database::user::TFriendGroup;
using database::user::TFriendInfo;
using database::user::TSyncInfo;
using database::user::TUserInfo;

constexpr int kSqlError = 1;
constexpr int kAnySyncType = 0;

}  // namespace

bool FriendMgr::getFriends(std::list<types::FriendInfo>& friends) {
    if (!TFriendInfo::getInstance()->getFriends(friends)) {
        PARLO_LOGE << "getFriends failed";
        return false;
    }
    if (!TUserInfo::getInstance()->queryUserInfoByFriends(friends)) {
        PARLO_LOGE << "queryUserInfoByFriends failed.";
        return false;
    }
    return true;
}

bool FriendMgr::removeFriend(std::uint32_t friendId) {
    PARLO_LOGD << " friendId=" << friendId << ",";
    return TFriendInfo::getInstance()->remove(friendId) != kSqlError;
}

bool FriendMgr::isFriend(std::uint32_t userId) {
    return TFriendInfo::getInstance()->isFriendExsits(userId);
}

bool FriendMgr::saveFriendRow(const database::user::friend_rpc::FriendInfo& info, std::uint64_t now) {
    TFriendInfo& table = *TFriendInfo::getInstance();
    const std::uint32_t id = static_cast<std::uint32_t>(info.friendNumber);
    if (!TFriendGroup::getInstance()->isFriendExist(id))
        return table.saveFriend(id, static_cast<std::uint32_t>(info.fgroupId), info.friendAlias.c_str(),
                                info.state, now);
    if (info.__isset.fgroupId && !table.setGroupId(id, static_cast<std::uint32_t>(info.fgroupId)))
        return false;
    if (info.__isset.friendAlias && !table.setFriendAlias(id, info.friendAlias)) return false;
    if (!table.setState(id, info.state)) return false;
    if (info.__isset.fgroupId && info.__isset.friendAlias && !table.setUpdateTime(id, now)) return false;
    return true;
}

bool FriendMgr::saveFriendUser(const database::user::friend_rpc::FriendInfo& info, std::uint64_t now) {
    TUserInfo& table = *TUserInfo::getInstance();
    const std::uint32_t id = static_cast<std::uint32_t>(info.friendNumber);
    if (!table.isUserExsits(id)) {
        if (table.insertUserInfoByFriends(info)) return true;
        PARLO_LOGE << "insertUserInfoByFriends fail."
                   << " it.friendNumber=" << id << ",";
        return false;
    }
    const auto& set = info.__isset;
    if (!table.setNickName(id, info.nickName)) return false;
    if (set.avatar && !table.setAvatar(id, info.avatar)) return false;
    if (set.email && !table.setEmail(id, info.email)) return false;
    if (set.extend && !table.setExtend(id, info.extend)) return false;
    if (set.homeTelephone && !table.setHomeTelephone(id, info.homeTelephone)) return false;
    if (set.mobile && !table.setMobile(id, info.mobile)) return false;
    if (set.personalSignature && !table.setPersonalSignature(id, info.personalSignature)) return false;
    if (set.sex && !table.setSex(id, info.sex)) return false;
    const bool complete = set.avatar && set.email && set.extend && set.homeTelephone && set.mobile &&
                          set.personalSignature && set.sex;
    return !complete || table.setUpdateTime(id, now);
}

bool FriendMgr::saveFriends(const std::vector<database::user::friend_rpc::FriendInfo>& friends,
                            bool isClear) {
    AutoTransaction transaction(DBUser::getInstance());
    PARLO_LOGI << " isClear=" << isClear << ",";
    bool saved = true;
    if (isClear && !TFriendInfo::getInstance()->clearFriends()) {
        PARLO_LOGE << "clearFriends failed.";
        saved = false;
    }
    const std::uint64_t now = static_cast<std::uint64_t>(common::Utils::getNowMilliseconds());
    for (auto it = friends.begin(); saved && it != friends.end(); ++it)
        saved = saveFriendRow(*it, now) && saveFriendUser(*it, now);
    if (saved) return transaction.commit();
    PARLO_LOGW << "rollback.";
    transaction.rollback();
    return false;
}

bool FriendMgr::startSyncLatestVersion() {
    PARLO_FUNCTION_TRACER();
    bool result = true;
    {
        AutoTransaction transaction(DBUser::getInstance());
        const SyncInfoSets sets = syncVersionMgr.getSyncInfo(SyncVersionMgr::friends);
        // Each set is a request of its own: the engine tells two sets of ids apart.
        if (!sets.fulls.empty()) backgroundRequests().getUserFriends(sets.fulls, false);
        if (!sets.updates.empty()) backgroundRequests().getUserFriends(sets.updates, false);
        for (const std::uint32_t id : sets.deletes) {
            if (removeFriend(id)) continue;
            PARLO_LOGE << "removeFriend failed.. "
                       << " friendId=" << id << ",";
            transaction.rollback();
            result = false;
            break;
        }
        if (result) {
            TSyncInfo& records = *TSyncInfo::getInstance();
            for (const std::set<std::uint32_t>* ids : {&sets.deletes, &sets.fulls, &sets.updates})
                for (const std::uint32_t id : *ids) records.remove(SyncVersionMgr::friends, id, kAnySyncType);
            result = transaction.commit();
        }
    }
    syncVersionMgr.setModuleSyncStatus(SyncVersionMgr::friends,
                                       result ? SyncVersionMgr::succeeded : SyncVersionMgr::failed);
    return result;
}

}  // namespace parlo::manager
