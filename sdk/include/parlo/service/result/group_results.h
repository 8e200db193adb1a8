#pragma once

// Results of the group calls.

#include <cstdint>
#include <list>
#include <parlo/service/result/base_result.h>
#include <parlo/types/group.h>

namespace parlo::service::result {

struct AddGroupResult : BaseResult {
    types::GroupInfo groupInfo;
    std::list<types::GroupMember> groupMembers;
};

struct ApplyGroupResult : BaseResult {
    types::GroupInfo groupInfo;
};

struct GetGroupInfoResult : BaseResult {
    types::GroupInfo groupInfo;
};

struct GroupConversationPermissionResult : BaseResult {
    uint32_t groupNumber = 0;
    std::list<types::GroupMember> blacklistResult;
    std::list<types::GroupMember> whitelistResult;
    types::GroupAllForbidTalk allForbitTalk = types::GroupAllForbidTalk::GROUP_ALL_FORBID_TALK_NULL;
};

struct GroupInfosResult : BaseResult {
    std::list<types::GroupInfo> groupInfos;  // the asked groups that the reply held
    std::list<uint32_t> notFound;            // the asked groups that it did not
};

struct GroupMemberResult : BaseResult {
    types::GroupMember result;
};

struct GroupMembersResult : BaseResult {
    uint32_t groupNumber = 0;
    std::list<types::GroupMember> result;
};

struct GroupNoticeActionSetsResult : BaseResult {
    std::list<types::GroupNoticeActionSet> groupNoticeActionSets;
};

struct GroupTalkStatusResult : BaseResult {
    types::GroupTalkStatus result;
};

// The group invitation of one user; also the entry of InviteGroupsResult.
struct InviteGroupResult : BaseResult {
    uint32_t userNumber = 0;
};

struct InviteGroupsResult : BaseResult {
    std::list<InviteGroupResult> result;
};

struct SearchGroupResult : BaseResult {
    std::list<types::GroupPublicInfo> result;
};

struct UserGroupsResult : BaseResult {
    std::list<types::GroupInfo> result;
};

}  // namespace parlo::service::result
