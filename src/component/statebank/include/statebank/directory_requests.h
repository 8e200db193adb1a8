#pragma once

#include <cstdint>

namespace statebank {

// Requests to the SDK bridge's facades; the answers reach the global data later through the
// bridge. Nothing is asked when the facade cannot be found.
void ask_enterprise(uint32_t ent_id);
void ask_enterprise_member(uint32_t ent_id, uint32_t user_id);
void ask_group_member(uint32_t tribe_id, uint32_t user_id);
// The signed-in user's own information for `own` true, else the user's public information.
void ask_user(uint32_t user_id, bool own);

}  // namespace statebank
