#pragma once

#include <memory>

#include "talkpane/packets.h"

// Conversion between the SDK's message records and chat packets. Both directions are pure but
// for the read-only look-ups of the received-file records (plugin_services).
namespace qel::talkpane::session_pack_manager {

// The packet of a message record; empty when its kind cannot be converted.
packet_ptr ContentToPacket(const std::shared_ptr<parlo::types::MessageItem>& message);
// The SDK content of a packet; empty for kinds without content (0, 14, 2000, unknown codes) and
// for a packet that is not of the class its code names.
std::shared_ptr<parlo::types::MessageContent> PacketToContent(const packet_ptr& packet);

}  // namespace qel::talkpane::session_pack_manager

namespace qel::talkpane::data_manager {

// The offline-file content's operation value of a FileState (2 -> 1, 3 -> 2, 4 -> 3, 0 -> 0);
// any other state is logged and gives 0.
int32_t FileRecStatus2OfflineOp(int32_t state);

}  // namespace qel::talkpane::data_manager
