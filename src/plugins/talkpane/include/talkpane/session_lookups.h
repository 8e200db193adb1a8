#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Session and presence look-ups, read from the global data when asked.
namespace qel::talkpane {

// The signed-in user's presence is not offline.
bool is_self_online();
// The presence rule for a user's current presence.
bool is_user_status_visible(const std::wstring& user_id);
// The presence icon of a user's cached presence record (size 0 small, 1 large); empty when none.
std::wstring get_status_icon(const std::wstring& user_id, int32_t size);
// The data folder's icon of one of the user's devices.
std::wstring get_device_icon(int32_t number);
// A picture path as the windows draw it: a relative one (the default faces "sys_face/...") lies in
// the data folder.
std::wstring picture_file(const std::wstring& path);
// The display name of a session (a user's nickname, a tribe's name, the own-device text), else
// the id itself.
std::wstring get_session_name(int32_t chat_type, const std::wstring& session_id);
// The member's talk-forbid mark in the cached tribe is 1; false for an unknown tribe or member.
bool is_member_talk_forbidden(const std::wstring& tribe_id, const std::wstring& user_id);
// The member's name in the group: the alias, else the nickname; false when the group does not
// know the member.
bool get_tribe_member_name(const std::wstring& tribe_id, const std::wstring& user_id, std::wstring& name);
// The ids of the group's cached members; none for an unknown group.
std::vector<std::wstring> get_tribe_member_ids(const std::wstring& tribe_id);

}  // namespace qel::talkpane
