#pragma once

namespace parlo::network {

// Makes the long connection (NetHandler, NetConnector, LongConnector) the send queue's
// PackConnection; `uninstallLongConnection` puts back the connection that processes nothing.
void installLongConnection();
void uninstallLongConnection();

}  // namespace parlo::network
