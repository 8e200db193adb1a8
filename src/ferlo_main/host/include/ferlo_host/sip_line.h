#pragma once

#include <functional>

#include "interface/callpad_interface.h"

namespace ferlo::sip_line {

// Runs `use` with the call plug-in's interface, found afresh; nothing when the plug-in is not
// loaded.
void with_call_plugin(const std::function<void(qel::callpad::icallpad&)>& use);

// The call plug-in's SIP line, taken down and up as the connection comes and goes. The later
// calls run on one host worker thread, in order; each finds the plug-in's interface afresh and
// does nothing when the plug-in is not loaded.
void un_register_now();
void un_register_later();
// The line picks up new server settings: down, then up.
void register_again_later();
// Runs what was queued and ends the worker. The loader calls it before it releases the
// plug-ins, so no queued call reaches a plug-in that is gone; a later call starts a new worker.
void drain();

}  // namespace ferlo::sip_line
