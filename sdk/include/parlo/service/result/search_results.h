#pragma once

// Results of the local full-text searches.

#include <list>
#include <parlo/service/result/base_result.h>
#include <parlo/types/enterprise.h>
#include <parlo/types/group.h>
#include <parlo/types/search.h>
#include <parlo/types/user.h>

namespace parlo::service::result {

struct SearchEnterDeptNameResult : BaseResult {
    std::list<types::SearchDeptInfo> result;
};

struct SearchEnterNameResult : BaseResult {
    std::list<types::EnterInfo> result;
};

struct SearchEnterUserResult : BaseResult {
    std::list<types::SearchEnterUserInfo> result;
};

struct SearchFriendInfoResult : BaseResult {
    std::list<types::FriendInfo> result;
};

struct SearchGroupMemberResult : BaseResult {
    std::list<types::SearchGroupMemberInfo> result;
};

struct SearchGroupNameResult : BaseResult {
    std::list<types::GroupInfo> result;
};

}  // namespace parlo::service::result
