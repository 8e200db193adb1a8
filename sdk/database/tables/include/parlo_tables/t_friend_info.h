#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "parlo/types/user.h"
#include "parlo_tables/contact_rpc.h"
#include "parlo_tables/t_base.h"

namespace parlo::database::user {

// Table `friend_info`: one row per friend of the user, holding what belongs to the friendship
// (friend group, alias, state, extension text, time of the last write); the friend's card is in
// `user_info`.
class TFriendInfo final : public TBase {
public:
    static TFriendInfo* getInstance();

    // Replaces the whole row; `extend` is written as the empty text.
    bool saveFriend(std::uint32_t userId, std::uint32_t groupId, const char* alias, int state,
                    std::uint64_t updateTime);
    // Every record stamped with one current time; false at the first record not written (those
    // before it stay for the caller's transaction).
    bool saveFriends(const std::vector<friend_rpc::FriendInfo>& friends);
    // 0 deleted, 2 no such friend, 1 SQL error.
    int remove(std::uint32_t userId);
    bool clearFriends();
    bool getFriendInfo(std::uint32_t userId, types::FriendInfo& info, std::uint64_t& updateTime);
    bool getFriends(std::list<types::FriendInfo>& friends);
    bool getFriends(std::vector<friend_rpc::FriendInfo>& friends);
    bool isFriendExsits(std::uint32_t userId);
    // Friends whose update_time is 0, among `userIds` or among all friends when it is empty.
    bool getDefaultUpdateTimeSum(const std::vector<std::uint32_t>& userIds, int& count);

    bool setFriendAlias(std::uint32_t userId, const std::string& alias);
    std::string getFriendAlias(std::uint32_t userId, const char* defaultValue);
    bool setExtend(std::uint32_t userId, const std::string& extend);
    std::string getExtend(std::uint32_t userId, const char* defaultValue);
    bool setGroupId(std::uint32_t userId, std::uint32_t groupId);
    std::int64_t getGroupId(std::uint32_t userId, std::int64_t defaultValue);
    bool setState(std::uint32_t userId, std::int32_t state);
    std::int64_t getState(std::uint32_t userId, std::int64_t defaultValue);
    bool setUpdateTime(std::uint32_t userId, std::uint64_t updateTime);
    std::int64_t getUpdateTime(std::uint32_t userId, std::int64_t defaultValue);

private:
    TFriendInfo() : TBase(kUserDatabase) {}
};

// Table `friend_group`: the named folders friends are filed under.
class TFriendGroup final : public TBase {
public:
    static TFriendGroup* getInstance();

    bool saveFriendGroup(const friend_rpc::FriendGroup& group);
    bool setGroupName(std::uint32_t groupId, const std::string& name);
    // 0 deleted, 2 no such group, 1 SQL error. Friends filed under it keep their group id.
    int removeGroup(std::uint32_t groupId);
    // Whether `friend_info` has a row for the user (as isFriendExsits, logging nothing when not).
    bool isFriendExist(std::uint32_t userId);

private:
    TFriendGroup() : TBase(kUserDatabase) {}
};

}  // namespace parlo::database::user
