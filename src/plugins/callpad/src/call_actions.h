#pragma once

#include <string>
#include <vector>

#include "interface/containers.h"
#include "phone_panels.h"
#include "uilib/types.h"

namespace qel::callpad {

class callpad_plugin;

// What the call list, the voice page and the user information page do alike.

// The pages' information box: `text` with the caption "msgbox_title", one button, warning icon.
void show_call_box(callpad_plugin& plugin, UiLib::HWND owner, const std::wstring& text);
// The language text `key` formatted with one integer, in that box.
void show_call_box(callpad_plugin& plugin, UiLib::HWND owner, const wchar_t* key, int value);
// The chat with a user the person store knows (type 4 for the signed-in user, else 0); for an
// unknown one the box "msgbox_text_invalid_user" with the number and the name.
void open_single_chat(callpad_plugin& plugin, UiLib::HWND owner, const call_party& party);
// The known parties are gathered; for unknown ones the box "msgbox_text_multi_chat_invalid_user"
// lists them; no conversation opens yet.
void chat_with_all(callpad_plugin& plugin, UiLib::HWND owner, const std::vector<call_party>& parties);
// The member picker with `here` shown as chosen, the signed-in user as required and at most 3;
// every chosen user but the signed-in one ("msgbox_text_call_me") is asked for as a voice call.
void choose_and_call_users(callpad_plugin& plugin, UiLib::HWND owner, kx::istr2str_map* here);

}  // namespace qel::callpad
