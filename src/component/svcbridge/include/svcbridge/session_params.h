#pragma once

#include <cstddef>

// Indices of the parameters the session and presence facades file and their handlers read.
namespace qel::pub::session_params {

// IPubSession::RecentSessionMaintain.
inline constexpr std::size_t kSessionId = 0;
inline constexpr std::size_t kSessionType = 1;
inline constexpr std::size_t kOption = 2;
// IPubSession::SessionClearAllBadge.
inline constexpr std::size_t kNotify = 0;
// IPubStatus::ChangeStatus.
inline constexpr std::size_t kStatus = 0;

}  // namespace qel::pub::session_params
