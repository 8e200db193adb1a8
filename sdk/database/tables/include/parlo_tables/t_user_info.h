#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "parlo/types/enterprise.h"
#include "parlo/types/group.h"
#include "parlo/types/user.h"
#include "parlo_tables/contact_rpc.h"
#include "parlo_tables/t_base.h"

namespace parlo::database::user {

// Table `user_info`: one card per user the client knows. Each source has its own saver, which
// writes the columns that source carries and keeps the others of an existing row (NULL for a new
// one); bind_mobile and bind_email are never written by a saver.
class TUserInfo final : public TBase {
public:
    static TUserInfo* getInstance();

    // The user's own card: everything but the bound mobile and e-mail, stamped now.
    bool saveUserInfo(const user_rpc::UserInfo& info);
    bool saveUserInfos(const std::vector<user_rpc::UserInfo>& infos);
    bool saveUserInfo(std::uint32_t userId, const char* nickName, const char* mobile, const char* avatar,
                      int sex, const char* personalSignature, const char* email, const char* homeTelephone,
                      const char* birthday, std::uint64_t updateTime);
    // Public profiles: nick name, signature, sex, avatar and extension text only.
    bool savePublicInfo(const user_rpc::UserPublicInfo& info, std::uint64_t updateTime);
    bool saveUserInfoByEnterTree(const std::vector<enterprise_rpc::UserPublicInfoSearch>& infos,
                                 std::uint64_t updateTime);
    // Friend cards: the public fields and the three contact fields, stamped now.
    bool saveUserInfoByFriends(const std::vector<friend_rpc::FriendInfo>& friends);
    // Only a user without a row is written: false for a stored user.
    bool insertUserInfoByFriends(const friend_rpc::FriendInfo& info);
    // Placeholder rows (update_time 0) for users without one; existing rows stay.
    bool saveUserInfoByGroupMembers(const std::vector<group_rpc::GroupMember>& members);
    bool saveUserInfoByEnterTree(const std::vector<types::UserPublicInfo>& infos);

    // The logged-in user's card; null without a row.
    std::shared_ptr<types::UserInfo> queryLoginUserInfo(std::uint64_t& updateTime);
    bool queryPublicInfo(std::uint32_t userId, types::UserPublicInfo& info, std::uint64_t& updateTime);
    // Fills each entry's public fields (empty for a user without a row).
    bool queryPublicInfos(std::list<types::DeptMemberTreeInfo>& members);
    bool queryUserInfoByFriend(types::FriendInfo& info, std::uint64_t& updateTime);
    // Stops at the first friend without a row (false); those before it are filled.
    bool queryUserInfoByFriends(std::list<types::FriendInfo>& friends);
    bool queryUserInfoByGroupMember(types::GroupMember& member);
    bool queryUserInfoByGroupMembers(std::list<types::GroupMember>& members);
    bool isUserExsits(std::uint32_t userId);

    std::string getNickName(std::uint32_t userId, const char* defaultValue);
    // Renames the user in ordinary groups first; the card only when that succeeded.
    bool setNickName(std::uint32_t userId, const std::string& value);
    std::string getPersonalSignature(std::uint32_t userId, const char* defaultValue);
    bool setPersonalSignature(std::uint32_t userId, const std::string& value);
    std::string getRealName(std::uint32_t userId, const char* defaultValue);
    bool setRealName(std::uint32_t userId, const std::string& value);
    std::int64_t getSex(std::uint32_t userId, std::uint32_t defaultValue);
    bool setSex(std::uint32_t userId, std::int32_t value);
    std::string getAvatar(std::uint32_t userId, const char* defaultValue);
    bool setAvatar(std::uint32_t userId, const std::string& value);
    std::string getMobile(std::uint32_t userId, const char* defaultValue);
    bool setMobile(std::uint32_t userId, const std::string& value);
    std::string getHomeTelephone(std::uint32_t userId, const char* defaultValue);
    bool setHomeTelephone(std::uint32_t userId, const std::string& value);
    std::string getEmail(std::uint32_t userId, const char* defaultValue);
    bool setEmail(std::uint32_t userId, const std::string& value);
    std::string getBirthday(std::uint32_t userId, const char* defaultValue);
    bool setBirthday(std::uint32_t userId, const std::string& value);
    std::string getPersonalIntro(std::uint32_t userId, const char* defaultValue);
    bool setPersonalIntro(std::uint32_t userId, const std::string& value);
    std::int64_t getAuthorizeFlag(std::uint32_t userId, std::uint32_t defaultValue);
    bool setAuthorizeFlag(std::uint32_t userId, std::int32_t value);
    std::int64_t getOpenInvitation(std::uint32_t userId, std::uint32_t defaultValue);
    bool setOpenInvitation(std::uint32_t userId, std::int32_t value);
    std::int64_t getOpenInformation(std::uint32_t userId, std::uint32_t defaultValue);
    bool setOpenInformation(std::uint32_t userId, std::int32_t value);
    std::int64_t getRefuseStranger(std::uint32_t userId, std::uint32_t defaultValue);
    bool setRefuseStranger(std::uint32_t userId, std::int32_t value);
    std::string getBindMobile(std::uint32_t userId, const char* defaultValue);
    bool setBindMobile(std::uint32_t userId, const std::string& value);
    std::string getBindEmail(std::uint32_t userId, const char* defaultValue);
    bool setBindEmail(std::uint32_t userId, const std::string& value);
    std::string getExtend(std::uint32_t userId, const char* defaultValue);
    bool setExtend(std::uint32_t userId, const std::string& value);
    // The stored number as text.
    std::string getUpdateTime(std::uint32_t userId, const char* defaultValue);
    bool setUpdateTime(std::uint32_t userId, std::uint64_t value);

private:
    TUserInfo() : TBase(kUserDatabase) {}
};

}  // namespace parlo::database::user
