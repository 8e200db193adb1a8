#pragma once

// The request engine's and long connection's objects whose work comes with the request engine;
// they exist from library load like every long-lived SDK object.

#include "parlo_base/stand_in_class.h"

namespace parlo::manager {

PARLO_STAND_IN_CLASS(RequestStatMgr);
PARLO_STAND_IN_CLASS(SessionPackMgr);

extern RequestStatMgr requestStatMgr;
extern SessionPackMgr sessionPackMgr;

}  // namespace parlo::manager

namespace parlo::network {

PARLO_STAND_IN_CLASS(LongConnector);
PARLO_STAND_IN_CLASS(NetConnector);
PARLO_STAND_IN_CLASS(NetReceiver);
PARLO_STAND_IN_CLASS(NetSender);
PARLO_STAND_IN_CLASS(NetworkDevice);

extern LongConnector longConnector;
extern NetConnector netConnector;
extern NetReceiver netReceiver;
extern NetSender netSender;
extern NetworkDevice networkDevice;

}  // namespace parlo::network
