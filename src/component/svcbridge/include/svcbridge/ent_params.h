#pragma once

#include <cstddef>

// Indices of the parameters the enterprise facade files and its result handlers read.
namespace qel::pub::ent_params {

// AcceptEnterInvite, RefuseEnterInvite.
inline constexpr std::size_t kInviteEnterId = 0;
inline constexpr std::size_t kInviteUserNumber = 1;
// AcceptUserJoin, RefuseUserJoin.
inline constexpr std::size_t kJoinUserNumber = 0;
inline constexpr std::size_t kJoinEnterId = 2;

}  // namespace qel::pub::ent_params
