#include "parlo_net/net_objects.h"

#include "parlo_base/static_order.h"

namespace parlo::manager {

RequestStatMgr requestStatMgr PARLO_STATIC_OBJECT(requestStatMgr);
SessionPackMgr sessionPackMgr PARLO_STATIC_OBJECT(sessionPackMgr);

}  // namespace parlo::manager

namespace parlo::network {

LongConnector longConnector PARLO_STATIC_OBJECT(longConnector);
NetConnector netConnector PARLO_STATIC_OBJECT(netConnector);
NetReceiver netReceiver PARLO_STATIC_OBJECT(netReceiver);
NetSender netSender PARLO_STATIC_OBJECT(netSender);
NetworkDevice networkDevice PARLO_STATIC_OBJECT(networkDevice);

}  // namespace parlo::network
