#pragma once

#include <cstdint>

namespace statebank {

// A number that moves whenever a department's child or member list changes, or a department
// comes or goes, in any enterprise: what is derived from the lists (the member counts) stays
// valid while the number stays. Moved after the change, so a value derived during a change is
// kept under the number from before it, and is derived again.
uint64_t directory_changes();
void note_directory_change();

}  // namespace statebank
