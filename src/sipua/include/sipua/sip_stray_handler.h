#pragma once

#include "sipua/sip_builders.h"
#include "sipua/sip_message.h"
#include "sipua/sip_transport.h"

namespace sipua {

// Answers what belongs to no session, so that peers stop retransmitting: an INVITE gets 486, a
// BYE 200, a CANCEL 200 and 487; a provisional answer to an INVITE gets a CANCEL, a success a
// BYE, a 4xx an ACK. Everything else is ignored.
class sip_stray_handler {
public:
    // Its builder texts: no domain (the Via of the message is used) and the User-Agent of now.
    explicit sip_stray_handler(const counted_string& user_agent) : context_{counted_string(), user_agent} {}

    void handle(sip_message& message, sip_transport& transport);

private:
    sip_builder_context context_;
};

}  // namespace sipua
