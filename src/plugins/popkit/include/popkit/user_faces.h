#pragma once

#include <cstdint>
#include <string>

namespace qel::popkit {

// The face file of `user` from the user list's record (looked up under its lock, fetched when
// not cached); `known` tells whether the user list held the user. Empty without global data.
std::wstring user_face_path(uint32_t user, bool* known = nullptr);

}  // namespace qel::popkit
