#pragma once

#include <cstdint>
#include <parlo/types/message.h>

namespace parlo::service::im {

// Moves the conversation's stored ranges on to a sent message's `time`, as a live message's time
// does, once the row is written. Inside a write batch the conversation's times of the batch
// merge once, as the batch's last write: the first of them takes the live message's steps (a new
// range, or one after an incomplete end) and leaves its range last, so every later time only
// moves that range's end on (or is refused as older than it); the first time and the newest
// after it leave the ranges as all of them one by one would, without a look-up and a write per
// reply.
void recordSentRange(std::uint32_t sessionId, types::SessionType sessionType, std::uint64_t time);

}  // namespace parlo::service::im
