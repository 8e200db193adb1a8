#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "talkpane/packets.h"

namespace qel::pub {
class ChatMessageImpl;
}  // namespace qel::pub

// The receive side: a message the bridge posted becomes a packet, is counted, announced and sent
// to the plug-in's centre; the session-list update refreshes every chat's last content. All of
// it runs on the host's system-event thread.
namespace qel::talkpane::session_pack_manager {

// What travels with a received packet.
struct RecvMsgInfo {
    packet_ptr packet;
    int32_t chat_type = 0;
    bool is_send = false;
    std::wstring session_id;
    int32_t session_type = 0;
    int32_t receive_type = 0;
};

void on_recv_message(const pub::ChatMessageImpl* message);
void do_recv_message(const std::shared_ptr<RecvMsgInfo>& info);
// Parses the packet's notice where the packet enters, once, and keeps it with the packet (before
// the packet is handed on); the parse's answer.
bool attach_notice(const packet_ptr& packet);
// Asks the bridge for the user or group data the global data does not hold yet.
void ensure_session_info(const packet_ptr& packet);
// `list` is the session list's container (the event's wparam).
void on_recent_list_update(int32_t event_id, intptr_t list);

// The newest sessions whose history a session-list update preloads, and how many messages each.
inline constexpr size_t preloaded_sessions = 20;
inline constexpr uint8_t preloaded_messages = 20;

}  // namespace qel::talkpane::session_pack_manager
