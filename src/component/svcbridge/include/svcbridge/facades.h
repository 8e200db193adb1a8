#pragma once

namespace qel::pub {

// The facade named exactly `name` (case-sensitive), without a reference added: the facades live
// as long as the library. False, `out` untouched, for any other name.
bool FindFacade(void** out, const wchar_t* name);

}  // namespace qel::pub
