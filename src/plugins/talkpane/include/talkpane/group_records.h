#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "interface/ipemo_op.h"
#include "talkpane/module_interfaces.h"

// Reads of the tribe cache the conversation panels share.
namespace qel::talkpane::groups {

// A copy of the cached group record; null for an unknown group.
held_interface<glb::itribe_info> tribe_copy(uint32_t group);
// The signed-in user's number.
uint32_t my_number();
// The user's role in the group by the tribe manager; empty when it does not know.
std::optional<int> my_role(uint32_t group);
// The user's role by his own member record of `tribe`; empty when it cannot be read.
std::optional<int> my_record_role(glb::itribe_info& tribe);
// The decimal number of an id text, 0 when it is none.
uint32_t number_of(const std::wstring& id);

}  // namespace qel::talkpane::groups
