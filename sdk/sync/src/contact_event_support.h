#pragma once

#include <cstdint>
#include <list>
#include <memory>

#include "parlo_base/account_mgr.h"
#include "parlo_core/json_reflection.h"

// What the friend, group and user events share.
namespace parlo::manager::sync {

// Registers a field of `payload` under `name` (the JSON member it is filled from).
template <class T>
common::JSONField<T>* payloadField(common::JSONObjectBase& payload, const char* name, bool isRequired) {
    return payload.addField(name, std::make_shared<common::JSONField<T>>(isRequired, name));
}

// Only a real user number is the logged-in user's: no notice's 0 matches a logged-out 0.
inline bool isLoggedInUser(std::uint32_t userNumber) {
    const auto own = static_cast<std::uint32_t>(accountMgr.getUserId());
    return userNumber != 0 && own != 0 && userNumber == own;
}

// The one number a handler's list is told about.
inline std::list<std::uint32_t> listOf(std::uint32_t number) {
    return {number};
}

// Stores the card of a group the client has not fetched: defaults and `update_time` 0, the mark by
// which the group manager fetches it; the group's stored versions are kept.
bool saveGroupPlaceholder(std::uint32_t groupNumber);
// A stored card still to be fetched: no change notice may make it look fresh.
bool isGroupPlaceholder(std::uint32_t groupNumber);

}  // namespace parlo::manager::sync
