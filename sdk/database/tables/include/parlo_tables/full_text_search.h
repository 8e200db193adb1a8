#pragma once

#include <cstdint>
#include <list>

#include "parlo/types/enterprise.h"
#include "parlo/types/group.h"
#include "parlo/types/search.h"
#include "parlo/types/user.h"

namespace parlo::database {

// The local contact searches over the contacts database's full-text tables. Each is true when its
// statement ran (also without a hit) and false on a database error; an empty keyword is true at
// once. Hits are appended to the caller's list.
class FullTextSearch {
public:
    virtual ~FullTextSearch() = default;

    // enterId 0: every enterprise.
    static bool searchEnterDeptName(const types::SearchParam& param, std::uint32_t enterId,
                                    std::list<types::SearchDeptInfo>& hits);
    static bool searchEnterName(const types::SearchParam& param, std::list<types::EnterInfo>& hits);
    // options: bits of SearchEnterUserOption, 0 all.
    static bool searchEnterUser(const types::SearchParam& param, std::uint32_t enterId, std::int32_t options,
                                std::list<types::SearchEnterUserInfo>& hits);
    // options: bits of SearchFriendOption, 0 all.
    static bool searchFriend(const types::SearchParam& param, std::int32_t options,
                             std::list<types::FriendInfo>& hits);
    // groupId 0: every group; one entry per group, groups and members in ascending id order.
    static bool searchGroupMember(const types::SearchParam& param, std::uint32_t groupId,
                                  std::list<types::SearchGroupMemberInfo>& hits);
    static bool searchGroupName(const types::SearchParam& param, std::list<types::GroupInfo>& hits);
};

}  // namespace parlo::database
