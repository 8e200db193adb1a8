// The client targets run no host and load no module: no manager of the global data is found by
// name, so a reader that asks for one (the signed-in user, say) takes its answer for none.
#include "statebank/module_functions.h"

namespace statebank {

bool find_by_name(void** out, const wchar_t*) {
    if (out) *out = nullptr;
    return false;
}

}  // namespace statebank
