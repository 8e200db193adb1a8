#include "svcbridge/group_globals.h"

#include "interface/statebank_wrapper.h"
#include "svcbridge/bridge_state.h"

namespace qel::pub {}  // namespace qel::pub
