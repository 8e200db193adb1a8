#pragma once

#include <cstdint>
#include <proto/MsgPayload.pb.h>

#include "parlo_tables/t_message.h"

namespace parlo::service::im {

// The row of table `message` for a request this client sent: id, first receiver, type and body
// from the payload; the signed-in user (or the last one) as sender on this device; read, online,
// not synced, send code 0, no extend data.
database::message::DBMessageItem sentMessageRow(const proto::MsgPayload& payload, std::uint32_t senderType,
                                                std::uint64_t msgTime);

// The signed-in user, or the last one who logged in when none is.
std::uint32_t ownUserId();

}  // namespace parlo::service::im
