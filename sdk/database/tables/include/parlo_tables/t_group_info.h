#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "parlo/types/group.h"
#include "parlo_tables/contact_rpc.h"
#include "parlo_tables/t_base.h"

namespace parlo::database::user {

// Table `group_info`: the card of each group the user belongs to, with the group's version, the
// time the card was stored (0: to be pulled) and the time its members were fetched (0: not yet).
class TGroupInfo final : public TBase {
public:
    static TGroupInfo* getInstance();

    // Replaces the card, keeping the stored group_version and download_time (NULL, read as 0, for
    // a new group).
    bool save(const group_rpc::GroupInfo& info, std::uint64_t updateTime);
    // A placeholder row named by the id, to be pulled; an existing row stays. True in both cases.
    bool insertGroup(std::uint32_t groupId);
    // 0 deleted, 2 no such group, 1 SQL error.
    int remove(std::uint32_t groupId);
    bool clear();

    std::shared_ptr<types::GroupInfo> getGroupInfo(std::uint32_t groupId);
    // True also without a row (the record is left as it was); false on an SQL error.
    bool getGroupInfo(std::uint32_t groupId, std::shared_ptr<group_rpc::GroupInfo> info);
    bool getGroupInfos(const std::list<std::uint32_t>& groupIds, std::list<types::GroupInfo>& infos);
    bool getUserGroups(std::list<types::GroupInfo>& infos);
    bool getGroupPublicInfo(std::uint32_t groupId, group_rpc::GroupPublicInfo& info);
    // Every group for an empty id list; false when no row was found.
    bool getGroupsPublicInfo(const std::vector<std::uint32_t>& groupIds,
                             std::vector<group_rpc::GroupPublicInfo>& infos);
    bool getNeedUpdateGroups(std::list<std::uint32_t>& groupIds);
    int getDefaultUpdateTimeSum(const std::vector<std::uint32_t>& groupIds);
    bool getGroupIdInUserId(std::uint32_t userId, std::vector<std::uint32_t>& groupIds);
    bool isGroupExsits(std::uint32_t groupId);

    // No lower bound: subtracting more than the count stores a negative count.
    bool addNumbers(std::uint32_t groupId, std::uint32_t count);
    bool subNumbers(std::uint32_t groupId, std::uint32_t count);
    bool setGroupNeedDownloadByEnter(std::uint32_t enterId);
    // The enterprise's all-member groups take its name.
    bool updateGroupNameByAll(std::uint32_t enterId, const std::string& enterName);

    bool setGroupName(std::uint32_t groupId, const std::string& value);
    std::string getGroupName(std::uint32_t groupId, const char* defaultValue);
    bool setUserId(std::uint32_t groupId, std::uint32_t value);
    std::int64_t getUserId(std::uint32_t groupId, std::uint32_t defaultValue);
    bool setNickName(std::uint32_t groupId, const std::string& value);
    std::string getNickName(std::uint32_t groupId, const char* defaultValue);
    bool setUserAvatar(std::uint32_t groupId, const std::string& value);
    std::string getUserAvatar(std::uint32_t groupId, const char* defaultValue);
    bool setAvatar(std::uint32_t groupId, const std::string& value);
    std::string getAvatar(std::uint32_t groupId, const char* defaultValue);
    bool setSynopsis(std::uint32_t groupId, const std::string& value);
    std::string getSynopsis(std::uint32_t groupId, const char* defaultValue);
    bool setBulletin(std::uint32_t groupId, const std::string& value);
    std::string getBulletin(std::uint32_t groupId, const char* defaultValue);
    bool setNumbers(std::uint32_t groupId, std::uint32_t value);
    std::int64_t getNumbers(std::uint32_t groupId, std::uint32_t defaultValue);
    bool setIdentityVerification(std::uint32_t groupId, std::int32_t value);
    std::int64_t getIdentityVerification(std::uint32_t groupId, std::int32_t defaultValue);
    bool setOpenInvitation(std::uint32_t groupId, std::int32_t value);
    std::int64_t getOpenInvitation(std::uint32_t groupId, std::int32_t defaultValue);
    bool setShowRecord(std::uint32_t groupId, std::int32_t value);
    std::int64_t getShowRecord(std::uint32_t groupId, std::int32_t defaultValue);
    bool setAttribute(std::uint32_t groupId, std::int32_t value);
    std::int64_t getAttribute(std::uint32_t groupId, std::int32_t defaultValue);
    bool setGroupType(std::uint32_t groupId, std::int32_t value);
    std::int64_t getGroupType(std::uint32_t groupId, std::int32_t defaultValue);
    bool setGroupSize(std::uint32_t groupId, std::uint32_t value);
    std::int64_t getGroupSize(std::uint32_t groupId, std::uint32_t defaultValue);
    bool setGroupState(std::uint32_t groupId, std::int32_t value);
    std::int64_t getGroupState(std::uint32_t groupId, std::int32_t defaultValue);
    bool setEnterId(std::uint32_t groupId, std::uint32_t value);
    std::int64_t getEnterId(std::uint32_t groupId, std::uint32_t defaultValue);
    bool setDeptId(std::uint32_t groupId, const std::string& value);
    std::string getDeptId(std::uint32_t groupId, const char* defaultValue);
    bool setMemberInvitationFlag(std::uint32_t groupId, std::int32_t value);
    std::int64_t getMemberInvitationFlag(std::uint32_t groupId, std::int32_t defaultValue);
    bool setAllForbitTalk(std::uint32_t groupId, std::int32_t value);
    std::int64_t getAllForbitTalk(std::uint32_t groupId, std::int32_t defaultValue);
    bool setReminder(std::uint32_t groupId, std::int32_t value);
    std::int64_t getReminder(std::uint32_t groupId, std::int32_t defaultValue);
    bool setReminderStrategy(std::uint32_t groupId, std::int32_t value);
    std::int64_t getReminderStrategy(std::uint32_t groupId, std::int32_t defaultValue);
    bool setExtend(std::uint32_t groupId, const std::string& value);
    std::string getExtend(std::uint32_t groupId, const char* defaultValue);
    bool setGroupVersion(std::uint32_t groupId, std::int32_t value);
    std::int64_t getGroupVersion(std::uint32_t groupId, std::int32_t defaultValue);
    bool setUpdateTime(std::uint32_t groupId, std::uint64_t value);
    std::int64_t getUpdateTime(std::uint32_t groupId, std::int64_t defaultValue);
    bool setDownloadTime(std::uint32_t groupId, std::uint64_t value);
    std::int64_t getDownloadTime(std::uint32_t groupId, std::int64_t defaultValue);

private:
    TGroupInfo() : TBase(kUserDatabase) {}
    bool changeNumbers(const char* sql, std::uint32_t groupId, std::uint32_t count);
};

}  // namespace parlo::database::user
