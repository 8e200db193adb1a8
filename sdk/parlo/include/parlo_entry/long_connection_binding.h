#pragma once

namespace parlo::entry {

// Joins the long connection to the SDK's services: the task pool and handlers, the server's
// address, the traffic counters, the heartbeat and the domain managers, and makes it the send
// queue's connection. Idempotent; SDKInitialize calls it.
void bindLongConnection();

}  // namespace parlo::entry
