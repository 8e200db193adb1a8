#include "parlo_net/net_objects.h"

#include "parlo_base/static_order.h"

namespace parlo::manager {

RequestStatMgr requestStatMgr PARLO_STATIC_OBJECT(requestStatMgr);

}  // namespace parlo::manager

namespace parlo::network {

LongConnector longConnector PARLO_STATIC_OBJECT(longConnector);
NetConnector netConnector PARLO_STATIC_OBJECT(netConnector);
NetReceiver netReceiver PARLO_STATIC_OBJECT(netReceiver);

}  // namespace parlo::network
