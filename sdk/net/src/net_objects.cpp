/*
 * Defines the global requestStatMgr object and holds no other logic.
 */
#include "parlo_net/net_objects.h"

#include "parlo_base/static_order.h"

namespace parlo::manager {

RequestStatMgr requestStatMgr PARLO_STATIC_OBJECT(requestStatMgr);

}  // namespace parlo::manager
