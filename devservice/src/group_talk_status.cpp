#include "peers/loopback/group_talk_status.h"

#include <algorithm>
#include <vector>

namespace loopback {
namespace {

namespace shared_rpc = ::pro::ferlo::cross::shared::service;

const ListedUser* find_listed(const std::vector<ListedUser>& listed, std::int32_t user) {
    const auto found = std::find_if(listed.begin(), listed.end(),
                                    [&](const ListedUser& entry) { return entry.user == user; });
    return found == listed.end() ? nullptr : &*found;
}

}  // namespace

std::optional<group_rpc::GroupTalkStatus> talk_status(const GroupStore& groups, std::int32_t group,
                                                      std::int32_t user) {
    const auto row = groups.member(group, user);
    const auto card = groups.card(group);
    if (!row || !card) return std::nullopt;
    group_rpc::GroupTalkStatus status;
    status.userNumber = user;
    status.groupNumber = group;
    const auto banned = [&](std::int16_t type) {
        status.forbidTalk = 1;
        status.type = type;
    };
    const bool ordinary =
        row->memberIdentity != shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_ADMIN &&
        row->memberIdentity != shared_rpc::GroupMemberIdentity::GROUP_MEMBER_IDENTITY_SUPER;
    const auto black = groups.listed(group, UserList::black);
    if (const ListedUser* listed = find_listed(black, user)) {
        banned(kTalkBanAlone);
        if (listed->duration > 0) status.__set_expired(listed->duration);
    } else if (row->forbidTalk != 0) {
        banned(kTalkBanAlone);
        if (row->__isset.expired) status.__set_expired(row->expired);
    } else if (ordinary && card->__isset.allForbitTalk &&
               card->allForbitTalk == shared_rpc::GroupAllForbidTalk::GROUP_ALL_FORBID_TALK_YES &&
               !find_listed(groups.listed(group, UserList::white), user)) {
        banned(kTalkBanWholeGroup);
    } else {
        status.forbidTalk = 0;
        status.type = kTalkBanWholeGroup;
    }
    return status;
}

}  // namespace loopback
