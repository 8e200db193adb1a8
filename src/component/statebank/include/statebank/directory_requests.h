#pragma once

#include <cstdint>

namespace statebank {

// Requests to the SDK bridge's enterprise facade; the answers reach the directory later through
// the bridge. Nothing is asked when the facade cannot be found.
void ask_enterprise(uint32_t ent_id);
void ask_enterprise_member(uint32_t ent_id, uint32_t user_id);

}  // namespace statebank
