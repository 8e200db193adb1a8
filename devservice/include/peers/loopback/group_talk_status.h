#pragma once

#include <cstdint>
#include <optional>

#include "peers/loopback/group_store.h"

// What the loopback's group service reports as a member's right to talk, from the group's
// blacklist, its card's whole-group ban, its whitelist and the member's own row.
namespace loopback {

// The two kinds of a ban in a talk status: with the whole group, or of this member alone.
inline constexpr std::int16_t kTalkBanWholeGroup = 0;
inline constexpr std::int16_t kTalkBanAlone = 1;

// Nothing for a group not stored or a user who is no member. Else, in this order: a blacklisted
// member is banned alone (with the list's duration as `expired` when it has one); a member whose
// row carries a ban is banned alone (with the row's expiry); an ordinary member not on the
// whitelist of a group whose card bans talk is banned with the whole group (owners and managers
// never are); everybody else may talk.
std::optional<group_rpc::GroupTalkStatus> talk_status(const GroupStore& groups, std::int32_t group,
                                                      std::int32_t user);

}  // namespace loopback
