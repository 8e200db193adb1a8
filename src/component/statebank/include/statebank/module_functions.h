#pragma once

#include <cstdint>

// The module's lookups over its single module object, used by the managers and the facade.
// Each of the recstore and data functions clears *out first and is true only when the asked
// module answers true with an object (one reference for the caller); otherwise it logs.
namespace statebank {

// The name lookup of the module object without the facade's own name.
bool find_by_name(void** out, const wchar_t* name);
bool recstore_query_interface(void** out, const wchar_t* name);
bool recstore_query_interface_by_iid(void** out, int32_t id);
bool data_query_interface(void** out, const wchar_t* name);

}  // namespace statebank
