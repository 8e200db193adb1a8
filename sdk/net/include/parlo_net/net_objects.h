#pragma once

// The long connection's objects whose work comes with the connection itself; they exist from
// library load like every long-lived SDK object.

#include <cstdint>
#include <memory>
#include <vector>

#include <cstdint>
#include <memory>

#include "parlo_base/stand_in_class.h"

namespace proto {
class ExtHeader;
class SendMsgRequest;
}

namespace parlo::manager {

PARLO_STAND_IN_CLASS(RequestStatMgr);

extern RequestStatMgr requestStatMgr;

}  // namespace parlo::manager

namespace parlo::network {

PARLO_STAND_IN_CLASS(LongConnector);
class NetConnector {
public:
    // One received packet, decoded, on its way to the receiver.
    struct RawPackBody {
        int cmd = 0;
        int requestType = 0;
        std::shared_ptr<proto::ExtHeader> extendHeader;         // may be null
        std::shared_ptr<std::vector<std::uint8_t>> bodyBuffer;  // decrypted; may be null
    };

    virtual ~NetConnector() = default;
};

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

extern LongConnector longConnector;
extern NetConnector netConnector;
extern NetReceiver netReceiver;

}  // namespace parlo::network
