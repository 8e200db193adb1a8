#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <set>
#include <vector>

#include "parlo/types/group.h"
#include "parlo_tables/contact_rpc.h"

namespace parlo::manager {

// The user's groups in the contacts database (cards, member lists and the members' user rows)
// and the group module's version sync. Holds nothing in memory. A card's `update_time` 0 asks
// for a new card, `download_time` 0 for the member list.
class GroupMgr {
public:
    using GroupInfoRecord = database::user::group_rpc::GroupInfo;
    using GroupMemberRecord = database::user::group_rpc::GroupMember;
    using GroupVersionRecord = database::user::group_rpc::GroupVersionRecord;

    virtual ~GroupMgr() = default;

    // Queries.
    std::shared_ptr<types::GroupInfo> getGroupInfo(std::uint32_t groupId);
    bool getGroupPublicInfo(std::uint32_t groupId, database::user::group_rpc::GroupPublicInfo& info);
    // -1 when the group has no row.
    std::int32_t getGroupVersion(std::uint32_t groupId);
    bool getUserGroups(std::list<types::GroupInfo>& groups);
    bool getNeedUpdateGroups(std::list<std::uint32_t>& groupIds);
    bool getGroupMemberInfo(std::uint32_t groupId, std::uint32_t userId, types::GroupMember& member);
    bool getGroupMembers(std::uint32_t groupId, std::list<types::GroupMember>& members, std::uint32_t limit);
    // Stale while the group module is not synchronised, and for a group without a row.
    bool isGroupNeedUpdate(std::uint32_t groupId);
    bool isGroupNeedDownload(std::uint32_t groupId);

    // Saves, each all or nothing in one transaction.
    bool saveUserGroup(const GroupInfoRecord& info);
    bool saveUserGroups(const std::vector<GroupInfoRecord>& infos, bool isClear);
    bool saveGroupMembers(std::uint32_t groupId, const std::vector<GroupMemberRecord>& members,
                          bool setDownloadTime);
    // Card and members gone; fails only on an SQL error of either table, so a placeholder or a
    // group whose members were never fetched can be deleted.
    bool deleteGroup(std::uint32_t groupId);
    // In the caller's transaction: marks the group for a full pull (a placeholder row when it has
    // none).
    bool setGroupNeedFull(std::uint32_t groupId);
    // In the caller's transaction: card and members gone; a group without rows counts as removed.
    bool removeGroup(std::uint32_t groupId);

    // The version sync. Statuses are set after the transaction ends: a status of 2 replays
    // notices that write the database.
    bool startSyncLatestVersion();
    // Applies a version record in one transaction; the group sync handler hears of removals only
    // once they are committed.
    bool syncVersionRecord(std::uint32_t groupId, const GroupVersionRecord& record);
    // Each its own transaction, nested in the caller's.
    bool updateGroupInfo(const GroupInfoRecord& info);
    bool updateGroupMembers(std::uint32_t groupId, const std::vector<GroupMemberRecord>& members);

private:
    enum class Freshness { card, members };
    static bool isStale(std::uint32_t groupId, Freshness which);
    static bool writeGroupFields(const GroupInfoRecord& info);
    static bool writeMember(std::uint32_t groupId, const GroupMemberRecord& member);
    // The steps of startSyncLatestVersion; `requestIds` gets the version-record requests started.
    void pullInFull(const std::set<std::uint32_t>& groupIds);
    void pullChanges(const std::set<std::uint32_t>& groupIds, std::vector<std::uint32_t>& requestIds);
    bool removeDeleted(const std::set<std::uint32_t>& groupIds);
    // The writes of syncVersionRecord inside its transaction; what the handler is to hear once
    // they are committed goes to `groupLeft` and `removedMembers`.
    bool applyVersionRecord(std::uint32_t groupId, const GroupVersionRecord& record, bool& groupLeft,
                            std::vector<std::uint32_t>& removedMembers);
};

extern GroupMgr groupMgr;

}  // namespace parlo::manager
