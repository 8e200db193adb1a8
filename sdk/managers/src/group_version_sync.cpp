#include "parlo_base/account_mgr.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "parlo_managers/background_requests.h"
#include "parlo_managers/group_mgr.h"
#include "parlo_managers/sync_version_mgr.h"
#include "parlo_services/handler_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_contact_sync_info.h"
#include "parlo_tables/t_group_info.h"
#include "parlo_tables/t_group_member_info.h"
#include "parlo_tables/t_user_info.h"

namespace parlo::manager {
namespace {

using database::AutoTransaction;
using database::user::DBUser;
using database::user::TGroupInfo;
using database::user::TGroupMemberInfo;
using database::user::TSyncInfo;
using database::user::TUserInfo;

constexpr int kSqlError = 1;
constexpr int kAnySyncType = 0;

// For some fields of a partial update -1 also means "not sent".
template <class T>
bool isSent(bool isSet, T value) {
    return isSet && static_cast<std::int64_t>(value) != -1;
}

void removeSyncRecord(std::uint32_t groupId) {
    if (TSyncInfo::getInstance()->remove(SyncVersionMgr::group, groupId, kAnySyncType) != kSqlError) return;
    PARLO_LOGE << "remove sync failed."
               << " groupId=" << groupId << ",";
}

// Runs the writes in order while they succeed; a write whose field was not sent is skipped.
class Writes {
public:
    template <class Write>
    Writes& operator()(bool sent, Write write) {
        ok_ = ok_ && (!sent || write());
        return *this;
    }
    bool ok() const { return ok_; }

private:
    bool ok_ = true;
};

}  // namespace

void GroupMgr::pullInFull(const std::set<std::uint32_t>& groupIds) {
    for (const std::uint32_t id : groupIds) {
        // The card and the members are pulled when a group request next asks for them.
        if (setGroupNeedFull(id)) removeSyncRecord(id);
    }
}

void GroupMgr::pullChanges(const std::set<std::uint32_t>& groupIds, std::vector<std::uint32_t>& requestIds) {
    TGroupInfo& table = *TGroupInfo::getInstance();
    std::vector<std::uint32_t> undownloaded;
    for (const std::uint32_t id : groupIds) {
        if (table.isGroupExsits(id) && table.getDownloadTime(id, 0) != 0) {
            // Its completion removes the pending record and settles its share of the status.
            if (requestIds.empty()) syncVersionMgr.countModuleCompletions(SyncVersionMgr::group);
            requestIds.push_back(backgroundRequests().syncGroupVersionRecords(id));
        } else if (table.isGroupExsits(id)) {
            PARLO_LOGW << " groupId=" << id << ","
                       << " not download!";
            undownloaded.push_back(id);
        } else {
            PARLO_LOGW << " groupId=" << id << ","
                       << " not exsits!!!";
            table.insertGroup(id);
            backgroundRequests().getGroupInfo(id, true);
            removeSyncRecord(id);
        }
    }
    for (const std::uint32_t id : undownloaded) removeSyncRecord(id);
    if (!undownloaded.empty()) backgroundRequests().getGroupsMembers(undownloaded);
}

bool GroupMgr::removeDeleted(const std::set<std::uint32_t>& groupIds) {
    for (const std::uint32_t id : groupIds) {
        if (!removeGroup(id)) {
            PARLO_LOGE << "removeGroup failed.. "
                       << " groupId=" << id << ",";
            return false;
        }
        removeSyncRecord(id);
    }
    return true;
}

bool GroupMgr::startSyncLatestVersion() {
    PARLO_FUNCTION_TRACER();
    bool deletionsDone = false;
    std::vector<std::uint32_t> requestIds;
    {
        // Commits also after failed deletions: groups removed before the failure stay removed.
        AutoTransaction transaction(DBUser::getInstance());
        const SyncInfoSets sets = syncVersionMgr.getSyncInfo(SyncVersionMgr::group);
        pullInFull(sets.fulls);
        pullChanges(sets.updates, requestIds);
        deletionsDone = removeDeleted(sets.deletes);
    }
    if (requestIds.empty()) {
        syncVersionMgr.setModuleSyncStatus(
            SyncVersionMgr::group, deletionsDone ? SyncVersionMgr::succeeded : SyncVersionMgr::failed);
    } else {
        // Failed deletions count like a refused request: the module cannot end as succeeded.
        if (!deletionsDone) requestIds.push_back(0);
        syncVersionMgr.expectModuleCompletions(SyncVersionMgr::group, requestIds);
    }
    return deletionsDone;
}

bool GroupMgr::applyVersionRecord(std::uint32_t groupId, const GroupVersionRecord& record, bool& groupLeft,
                                  std::vector<std::uint32_t>& removedMembers) {
    const auto& set = record.__isset;
    if (set.groupInfo && !updateGroupInfo(record.groupInfo)) {
        PARLO_LOGE << "updateGroupInfo failed.";
        return false;
    }
    if (set.groupMembers && TGroupInfo::getInstance()->getDownloadTime(groupId, 0) != 0 &&
        !updateGroupMembers(groupId, record.groupMembers)) {
        PARLO_LOGE << "updateGroupMembers failed."
                   << " groupId=" << groupId << ",";
        return false;
    }
    if (set.deletes) {
        PARLO_LOGI << "membmer deletes=" << common::Utils::setToString(record.deletes);
        const auto ownId = static_cast<std::int32_t>(accountMgr.getUserId());
        if (record.deletes.count(ownId) != 0) {
            // The user left the group: no row is left to carry a version.
            if (removeGroup(groupId)) return groupLeft = true;
            PARLO_LOGE << "removeGroup failed."
                       << " groupId=" << groupId << ",";
            return false;
        }
        std::set<std::uint32_t> userIds;
        for (const std::int32_t userId : record.deletes) userIds.insert(static_cast<std::uint32_t>(userId));
        for (const std::uint32_t userId : userIds) {
            if (TGroupMemberInfo::getInstance()->removeMember(groupId, userId) == kSqlError) {
                PARLO_LOGE << "removeMember failed."
                           << " groupId=" << groupId << ","
                           << " userId=" << userId << ",";
                return false;
            }
            removedMembers.push_back(userId);
        }
    }
    if (TGroupInfo::getInstance()->setGroupVersion(groupId, record.version)) return true;
    PARLO_LOGE << "setGroupVersion failed. "
               << " groupId=" << groupId << ","
               << " record.version=" << record.version << ",";
    return false;
}

bool GroupMgr::syncVersionRecord(std::uint32_t groupId, const GroupVersionRecord& record) {
    PARLO_FUNCTION_TRACER();
    PARLO_LOGI << " groupId=" << groupId << ",";
    bool groupLeft = false;
    std::vector<std::uint32_t> removedMembers;
    {
        AutoTransaction transaction(DBUser::getInstance());
        if (!applyVersionRecord(groupId, record, groupLeft, removedMembers)) {
            transaction.rollback();
            return false;
        }
        if (!transaction.commit()) return false;
    }
    // Only now: a rollback can no longer undo what the application is told.
    const auto handler = handlerMgr.getGroupSyncHandler();
    if (!handler) return true;
    if (groupLeft) handler->OnGroupRemove({groupId});
    for (const std::uint32_t userId : removedMembers) handler->OnGroupMemberRemove(groupId, userId);
    return true;
}

bool GroupMgr::writeGroupFields(const GroupInfoRecord& info) {
    TGroupInfo& t = *TGroupInfo::getInstance();
    const std::uint32_t id = static_cast<std::uint32_t>(info.groupNumber);
    const auto& s = info.__isset;
    Writes write;
    write(isSent(s.allForbitTalk, info.allForbitTalk), [&] {
        return t.setAllForbitTalk(id, info.allForbitTalk);
    })(isSent(s.attribute, info.attribute), [&] {
        return t.setAttribute(id, info.attribute);
    })(s.avatar, [&] { return t.setAvatar(id, info.avatar); })(s.bulletin, [&] {
        return t.setBulletin(id, info.bulletin);
    })(s.deptId, [&] { return t.setDeptId(id, info.deptId); })(s.enterId, [&] {
        return t.setEnterId(id, static_cast<std::uint32_t>(info.enterId));
    })(s.extend, [&] { return t.setExtend(id, info.extend); })(s.groupSize, [&] {
        return t.setGroupSize(id, static_cast<std::uint32_t>(info.groupSize));
    })(s.groupState, [&] {
        return t.setGroupState(id, info.groupState);
    })(isSent(s.groupType, info.groupType), [&] {
        return t.setGroupType(id, info.groupType);
    })(isSent(s.identityVerification, info.identityVerification), [&] {
        return t.setIdentityVerification(id, info.identityVerification);
    })(isSent(s.memberInvitationFlag, info.memberInvitationFlag), [&] {
        return t.setMemberInvitationFlag(id, info.memberInvitationFlag);
    })(s.name, [&] { return t.setGroupName(id, info.name); })(s.nickName, [&] {
        return t.setNickName(id, info.nickName);
    })(s.numbers, [&] {
        return t.setNumbers(id, static_cast<std::uint32_t>(info.numbers));
    })(isSent(s.openInvitation, info.openInvitation), [&] {
        return t.setOpenInvitation(id, info.openInvitation);
    })(isSent(s.reminder, info.reminder), [&] {
        return t.setReminder(id, info.reminder);
    })(isSent(s.reminderStrategy, info.reminderStrategy), [&] {
        return t.setReminderStrategy(id, info.reminderStrategy);
    })(isSent(s.showRecord, info.showRecord), [&] {
        return t.setShowRecord(id, info.showRecord);
    })(s.synopsis, [&] { return t.setSynopsis(id, info.synopsis); })(s.userAvatar, [&] {
        return t.setUserAvatar(id, info.userAvatar);
    })(s.userNumber, [&] { return t.setUserId(id, static_cast<std::uint32_t>(info.userNumber)); });
    return write.ok();
}

bool GroupMgr::updateGroupInfo(const GroupInfoRecord& info) {
    AutoTransaction transaction(DBUser::getInstance());
    const std::uint64_t now = static_cast<std::uint64_t>(common::Utils::getNowMilliseconds());
    const std::uint32_t id = static_cast<std::uint32_t>(info.groupNumber);
    TGroupInfo& table = *TGroupInfo::getInstance();
    bool written = false;
    if (table.isGroupExsits(id)) {
        written = writeGroupFields(info);
        if (written) table.setUpdateTime(id, now);
    } else {
        written = table.save(info, now);
    }
    if (written) return transaction.commit();
    PARLO_LOGE << " groupId=" << id << ","
               << " updateGroupInfo failed.";
    transaction.rollback();
    return false;
}

bool GroupMgr::writeMember(std::uint32_t groupId, const GroupMemberRecord& member) {
    const std::uint32_t uid = static_cast<std::uint32_t>(member.userMember);
    const auto& s = member.__isset;
    TUserInfo& users = *TUserInfo::getInstance();
    TGroupMemberInfo& members = *TGroupMemberInfo::getInstance();
    Writes write;
    if (users.isUserExsits(uid)) {
        write(s.avatar, [&] { return users.setAvatar(uid, member.avatar); })(
            s.nickName, [&] { return users.setNickName(uid, member.nickName); });
    } else {
        write(true, [&] { return users.saveUserInfoByGroupMembers({member}); });
    }
    if (!members.isExists(groupId, uid))
        return write(true, [&] { return members.saveGroupMembers(groupId, {member}); }).ok();
    write(s.expired, [&] { return members.setExpired(groupId, uid, member.expired); })(
        s.extend, [&] { return members.setExtend(groupId, uid, member.extend); })(s.forbidTalk, [&] {
        return members.setForbidTalk(groupId, uid, static_cast<std::uint16_t>(member.forbidTalk));
    })(s.memberAlias, [&] {
        return members.setMemberAlias(groupId, uid, member.memberAlias);
    })(isSent(s.memberIdentity, member.memberIdentity), [&] {
        return members.setMemberIdentity(groupId, uid, member.memberIdentity);
    });
    return write.ok();
}

bool GroupMgr::updateGroupMembers(std::uint32_t groupId, const std::vector<GroupMemberRecord>& members) {
    AutoTransaction transaction(DBUser::getInstance());
    bool written = true;
    for (auto it = members.begin(); written && it != members.end(); ++it) written = writeMember(groupId, *it);
    if (written) return transaction.commit();
    PARLO_LOGE << "updateGroupMembers failed."
               << " groupId=" << groupId << ",";
    transaction.rollback();
    return false;
}

}  // namespace parlo::manager
