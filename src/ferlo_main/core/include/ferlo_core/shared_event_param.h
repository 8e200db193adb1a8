#pragma once

#include <memory>

#include "interface/event_param.h"

namespace ferlo {

// A copy of an event's payload for handlers that run later on the UI thread: it holds a
// reference of its own to obj1 and obj2 and releases them when the last holder lets it go, so
// the payload stays valid whatever the event thread does meanwhile. Handlers read it, they do
// not release obj1 or obj2. Null when there is no payload.
std::shared_ptr<qel::kx::event_param> share_event_param(const qel::kx::event_param* param);

// Adds or drops `times` references on obj1 and obj2 (those present) of a payload.
void add_payload_refs(const qel::kx::event_param* param, int times);
void release_payload_refs(const qel::kx::event_param* param, int times);

}  // namespace ferlo
