#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "parlo/types/enterprise.h"
#include "parlo_tables/contact_rpc.h"
#include "parlo_tables/t_base.h"

namespace parlo::database::user {

// Table `enter_user_info`: the member cards of the user's enterprises. update_time 0: the card
// must be fetched.
class TEnterUserInfo final : public TBase {
public:
    static TEnterUserInfo* getInstance();

    // Renames the member in the enterprise's groups first when realName is marked set.
    bool save(const enterprise_rpc::EnterUserInfo& info, std::uint64_t updateTime);
    // The enterprise's member list: stored cards keep their contact fields; every card of the
    // enterprise this call did not write is deleted.
    bool save(std::uint32_t enterId, const std::vector<enterprise_rpc::EnterUserTree>& members,
              std::uint64_t updateTime);
    bool insert(std::uint32_t enterId, const std::vector<enterprise_rpc::EnterUserInfo>& members,
                std::uint64_t updateTime);
    // A placeholder card to be fetched; a stored card is left alone.
    bool insert(std::uint32_t enterId, std::uint32_t userId);
    // 0 deleted, 2 no row, 1 SQL error.
    int remove(std::uint32_t enterId);
    int remove(std::uint32_t enterId, std::uint32_t userId);
    bool clear();
    bool isUserInEnter(std::uint32_t enterId, std::uint32_t userId);

    std::map<std::uint32_t, std::uint64_t> getUpdateTime(std::uint32_t enterId,
                                                         const std::vector<std::uint32_t>& userIds);
    std::shared_ptr<enterprise_rpc::EnterUserInfo> query(std::uint32_t enterId, std::uint32_t userId);
    bool queryEnterUserInfo(std::uint32_t enterId, std::uint32_t userId, types::EnterUserInfo& card,
                            std::uint64_t& updateTime);
    std::vector<enterprise_rpc::EnterUserInfo> queryUsersInfo(std::uint32_t enterId);
    // Cards and/or profiles of a department subtree, or of the whole enterprise for "" or "0".
    bool queryFull(std::uint32_t enterId, const std::string& deptId, bool withCards, bool withProfiles,
                   std::list<types::EnterUserFullInfo>& users);
    // Members whose card, profile (also a missing one) or membership has update time 0.
    bool queryNeedUpdateEnterUsers(std::uint32_t enterId, std::uint32_t limit,
                                   std::list<std::uint32_t>& staleCards,
                                   std::list<std::uint32_t>& staleProfiles,
                                   std::list<types::DeptMemberInfo>& staleMemberships);

    // Also renames the member in the enterprise's groups; false, card untouched, when that fails.
    bool setRealName(std::uint32_t enterId, std::uint32_t userId, const std::string& value);
    std::string getRealName(std::uint32_t enterId, std::uint32_t userId, const char* defaultValue);
    bool setIdentity(std::uint32_t enterId, std::uint32_t userId, std::int32_t value);
    std::int32_t getIdentity(std::uint32_t enterId, std::uint32_t userId, std::int32_t defaultValue);
    bool setStaffid(std::uint32_t enterId, std::uint32_t userId, const std::string& value);
    std::string getStaffid(std::uint32_t enterId, std::uint32_t userId, const char* defaultValue);
    bool setOfficePhone(std::uint32_t enterId, std::uint32_t userId, const std::string& value);
    std::string getOfficePhone(std::uint32_t enterId, std::uint32_t userId, const char* defaultValue);
    bool setOfficePhoneExt(std::uint32_t enterId, std::uint32_t userId, const std::string& value);
    std::string getOfficePhoneExt(std::uint32_t enterId, std::uint32_t userId, const char* defaultValue);
    bool setFax(std::uint32_t enterId, std::uint32_t userId, const std::string& value);
    std::string getFax(std::uint32_t enterId, std::uint32_t userId, const char* defaultValue);
    bool setEmail(std::uint32_t enterId, std::uint32_t userId, const std::string& value);
    std::string getEmail(std::uint32_t enterId, std::uint32_t userId, const char* defaultValue);
    bool setMobile(std::uint32_t enterId, std::uint32_t userId, const std::string& value);
    std::string getMobile(std::uint32_t enterId, std::uint32_t userId, const char* defaultValue);
    bool setState(std::uint32_t enterId, std::uint32_t userId, std::int32_t value);
    std::int32_t getState(std::uint32_t enterId, std::uint32_t userId, std::int32_t defaultValue);
    bool setExtend(std::uint32_t enterId, std::uint32_t userId, const std::string& value);
    std::string getExtend(std::uint32_t enterId, std::uint32_t userId, const char* defaultValue);
    bool setUpdateTime(std::uint32_t enterId, std::uint32_t userId, std::uint64_t value);
    std::uint64_t getUpdateTime(std::uint32_t enterId, std::uint32_t userId, std::uint64_t defaultValue);

private:
    TEnterUserInfo() : TBase(kUserDatabase) {}
};

}  // namespace parlo::database::user
