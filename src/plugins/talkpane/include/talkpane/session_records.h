#pragma once

#include <cstdint>
#include <string>

#include "interface/interface_base.h"
#include "talkpane/module_interfaces.h"

// Session records of the global data (a user, a tribe, a department or an enterprise member,
// told apart by their type) and the answers read from them.
namespace qel::talkpane {

// The record of a session: one reference for the caller in `out` whenever it is set. A single
// chat falls back to the enterprise directory's member record and then to a placeholder user
// named by its id (set, but the answer is false); a device chat gives a copy of the own user
// record named by the "my_device" text without a signature; a tribe chat the tribe's copy.
bool get_session_info(int32_t chat_type, const std::wstring& session_id, kx::interface_base** out);
// The record of a session the global data knows; null otherwise (a placeholder is released).
held_interface<kx::interface_base> known_session_record(int32_t chat_type, const std::wstring& session_id);

// The session id of a record (a user's or member's number, a tribe's number, a department's id).
std::wstring get_info_text(kx::interface_base* record);
std::wstring get_info_name(kx::interface_base* record);
// A user's signature, a tribe's description, a department's synopsis, a member's user signature.
std::wstring get_info_sign(kx::interface_base* record);
// The local picture file of a record; empty for an unknown kind of record.
std::wstring get_session_icon(kx::interface_base* record);
// A user's picture: the user list's record, else the directory's member, else the default face.
std::wstring get_user_icon(const std::wstring& user_id);
// A user record with that number (single chat) or a tribe with that member (tribe chat).
bool session_matches(int32_t chat_type, const std::wstring& id, kx::interface_base* record);
// The name of a user as the person records know it; empty when they know none.
std::wstring get_person_name(const std::wstring& user_id);
// The enterprise's full name; empty (and logged) for an unknown enterprise.
std::wstring get_ent_name(int32_t ent_id);

}  // namespace qel::talkpane
