#pragma once

#include <cstdint>
#include <string>

#include "parlo_managers/group_mgr.h"

namespace contact_managers_test {

// A group card with a name and a type.
inline parlo::manager::GroupMgr::GroupInfoRecord groupCard(std::int32_t id, const std::string& name,
                                                           std::int32_t type = 0) {
    parlo::manager::GroupMgr::GroupInfoRecord card;
    card.__set_groupNumber(id);
    card.__set_name(name);
    card.__set_groupType(static_cast<decltype(card.groupType)>(type));
    return card;
}

inline parlo::manager::GroupMgr::GroupMemberRecord groupMember(std::int32_t userId, const std::string& nick) {
    parlo::manager::GroupMgr::GroupMemberRecord member;
    member.__set_userMember(userId);
    member.__set_nickName(nick);
    return member;
}

}  // namespace contact_managers_test
