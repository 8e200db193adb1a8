/*
 * Looks up interface strings by section and key in the toolkit's language table, fills a value
 * into them, and shows message boxes captioned from the same table.
 */
#include "talkpane/richtext/bubble_texts.h"

#include <uilib/language.h>
#include <uilib/paint_manager.h>

#include "talkpane/file_send_checks.h"

namespace UiLib::RichUI::bubble_texts {

std::wstring text(const wchar_t* section, const wchar_t* key) {
    return CLanguageUI::GetString(section, key).GetData();
}

std::wstring view_text(const wchar_t* key) {
    return text(view_section, key);
}

std::wstring frame_text(const wchar_t* key) {
    return text(frame_section, key);
}

std::wstring filled(const wchar_t* section, const wchar_t* key, const std::wstring& value) {
    return qel::talkpane::file_sending::fill_text(text(section, key), {value});
}

// A null manager is allowed: the box then gets no parent window. The caption is looked up again on
// each call.
int show_prompt(CPaintManagerUI* manager, const std::wstring& text, int icon, int buttons, const wchar_t* first) {
    return MessageBoxW::Show(manager ? manager->GetPaintWindow() : nullptr, text.c_str(),
                             view_text(L"messagebox_prompt").c_str(), buttons, icon, 0, 0, first);
}

}  // namespace UiLib::RichUI::bubble_texts
