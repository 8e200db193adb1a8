#pragma once

#include <cstdint>

namespace recstore {

// The store's objects by interface name (exact text) and by statebank object id. Each answer is
// a new object with one reference for the caller, stored in *out as a pointer to its interface.
// A name or id the store does not know, or whose class this build does not make, gives false and
// leaves *out untouched.
bool create_by_name(void** out, const wchar_t* name);
bool create_by_id(void** out, int32_t id);

}  // namespace recstore
