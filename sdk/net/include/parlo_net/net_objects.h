#pragma once

// The request engine's and long connection's objects whose work comes with the request engine;
// they exist from library load like every long-lived SDK object.

#include <cstdint>
#include <memory>

#include "parlo_base/stand_in_class.h"

namespace proto {
class SendMsgRequest;
}

namespace parlo::manager {

PARLO_STAND_IN_CLASS(RequestStatMgr);
PARLO_STAND_IN_CLASS(SessionPackMgr);

extern RequestStatMgr requestStatMgr;
extern SessionPackMgr sessionPackMgr;

}  // namespace parlo::manager

namespace parlo::network {

PARLO_STAND_IN_CLASS(LongConnector);
PARLO_STAND_IN_CLASS(NetConnector);
// The receiver; for now only the record of a pushed message that the message store takes.
class NetReceiver {
public:
    // One pushed chat message between parsing and delivery, always held by shared pointer.
    struct NewMessageBody {
        std::shared_ptr<proto::SendMsgRequest> request;  // its payload is the message
        std::uint64_t timestamp = 0;                     // the packet's extension-header time
        bool isReceipt = false;
    };

    virtual ~NetReceiver() = default;
};
PARLO_STAND_IN_CLASS(NetSender);
PARLO_STAND_IN_CLASS(NetworkDevice);

extern LongConnector longConnector;
extern NetConnector netConnector;
extern NetReceiver netReceiver;
extern NetSender netSender;
extern NetworkDevice networkDevice;

}  // namespace parlo::network
