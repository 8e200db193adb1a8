#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "parlo/types/group.h"
#include "parlo_tables/contact_rpc.h"
#include "parlo_tables/t_base.h"

namespace parlo::database::user {

// Table `group_member_info`: one row per member of each known group. Member queries take the
// avatar from `user_info` by an inner join, so a member without a user row is not returned.
class TGroupMemberInfo final : public TBase {
public:
    static TGroupMemberInfo* getInstance();

    // Replaces the members' rows one by one; true when every record changed a row.
    bool saveGroupMembers(std::uint32_t groupId, const std::vector<group_rpc::GroupMember>& members);
    // Keeps an existing member's forbid_talk, expired and extend (NULL for a new member).
    bool saveGroupMember(std::uint32_t groupId, std::uint32_t userId, const char* nickName, const char* alias,
                         std::int32_t memberIdentity);
    // 0 deleted, 2 no row, 1 SQL error.
    int remove(std::uint32_t groupId);
    int removeMember(std::uint32_t groupId, std::uint32_t userId);
    bool clear();

    // At most `limit` members (0: all); false when none came.
    bool getGroupMembers(std::uint32_t groupId, std::list<types::GroupMember>& members, std::uint32_t limit);
    bool getGroupMemberInfo(std::uint32_t groupId, std::uint32_t userId, types::GroupMember& member);
    std::map<std::uint32_t, std::int32_t> getForbidTalk(std::uint32_t groupId);
    bool getGroupIdsByEnterUser(std::uint32_t enterId, std::uint32_t userId,
                                std::list<std::uint32_t>& groupIds);
    bool isExists(std::uint32_t groupId, std::uint32_t userId);

    // Renames the user in ordinary groups (group_type 0); true unless an SQL error.
    bool updatePublicUserNickName(std::uint32_t userId, const char* nickName);
    // Renames the user in the enterprise's groups of group_type above 0; true unless an SQL error.
    bool updateEnterNickName(std::uint32_t enterId, std::uint32_t userId, const char* nickName);

    std::string getMemberAlias(std::uint32_t groupId, std::uint32_t userId, const char* defaultValue);
    bool setMemberAlias(std::uint32_t groupId, std::uint32_t userId, const std::string& value);
    std::int64_t getMemberIdentity(std::uint32_t groupId, std::uint32_t userId, std::int32_t defaultValue);
    bool setMemberIdentity(std::uint32_t groupId, std::uint32_t userId, std::int32_t value);
    std::int64_t getForbidTalk(std::uint32_t groupId, std::uint32_t userId, std::uint16_t defaultValue);
    bool setForbidTalk(std::uint32_t groupId, std::uint32_t userId, std::uint16_t value);
    std::int64_t getExpired(std::uint32_t groupId, std::uint32_t userId, std::int32_t defaultValue);
    bool setExpired(std::uint32_t groupId, std::uint32_t userId, std::int32_t value);
    std::string getExtend(std::uint32_t groupId, std::uint32_t userId, const char* defaultValue);
    bool setExtend(std::uint32_t groupId, std::uint32_t userId, const std::string& value);

private:
    TGroupMemberInfo() : TBase(kUserDatabase) {}
};

}  // namespace parlo::database::user
