#pragma once

#include <cstdint>
#include <memory>

namespace proto {
class SendMsgRequest;
}

namespace parlo::network {

// One pushed chat message on its way from the receiver to the message store and the
// application. Always held by std::shared_ptr; NetReceiver::NewMessageBody names it.
struct NewMessageBody {
    std::shared_ptr<proto::SendMsgRequest> request;  // its payload is the message
    std::uint64_t timestamp = 0;                     // the packet's extension-header time stamp
    bool isReceipt = false;                          // bit 0 of the payload's flag word
};

}  // namespace parlo::network
