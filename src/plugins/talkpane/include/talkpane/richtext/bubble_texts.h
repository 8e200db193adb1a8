#pragma once

#include <string>
#include <uilib/message_box.h>

namespace UiLib {
class CPaintManagerUI;
}  // namespace UiLib

// The language texts and prompts of the conversation view, read in one place for all its parts.
namespace UiLib::RichUI::bubble_texts {

// The view's own section of the language file, and the conversation frame's.
inline constexpr const wchar_t* view_section = L"message_cef_ctrl";
inline constexpr const wchar_t* frame_section = L"frame_chat";

std::wstring text(const wchar_t* section, const wchar_t* key);
std::wstring view_text(const wchar_t* key);
std::wstring frame_text(const wchar_t* key);
// The text with its "%s" slot filled by `value`: a translation never reaches a formatter.
std::wstring filled(const wchar_t* section, const wchar_t* key, const std::wstring& value);
// A box over the view's window titled with the view's prompt: the button pressed.
int show_prompt(CPaintManagerUI* manager, const std::wstring& text, int icon = MessageBoxW::MBI_WARNING,
                int buttons = MessageBoxW::MBB_OK, const wchar_t* first = nullptr);

}  // namespace UiLib::RichUI::bubble_texts
