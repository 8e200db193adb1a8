#pragma once

#include <cstdint>

#include "sipua/growing_ring.h"
#include "sipua/sip_api.h"
#include "winport/event.h"

namespace sipua {

class sip_session_table;

// The events the sessions raise for the API's poller, in order of posting. Used under the engine
// lock. A poll that finds nothing marks the poller as waiting; the next post then signals the
// API's event, once.
class sip_event_sink {
public:
    explicit sip_event_sink(winport::Event& api_event) : api_event_(api_event) {}

    void post(int32_t kind, uint32_t handle);
    // The first event whose session is still live; events of removed sessions are dropped.
    bool pop(sip_event& event, const sip_session_table& sessions);

private:
    winport::Event& api_event_;
    bool waiting_ = false;
    growing_ring<sip_event> queue_;
};

}  // namespace sipua
