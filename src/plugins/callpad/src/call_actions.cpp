/*
 * Carries out what the user asks for from a list of call parties: opening a chat, naming the
 * parties that cannot be chatted with, and choosing users to call. Other modules are reached
 * through interfaces that are looked up for each request and released afterwards; when one is not
 * found, the request ends quietly. Problems the user should know of are shown in a warning box
 * over the owner window.
 */
#include "call_actions.h"

#include <cwchar>

#include "callpad_events.h"
#include "callpad_plugin.h"
#include "interface/container_impl.h"
#include "interface/module_ids.h"
#include "interface/popkit_interface.h"
#include "interface/statebank_wrapper.h"
#include "interface/talkpane_interface.h"
#include "number_helpers.h"
#include "uilib/message_box.h"

namespace qel::callpad {

void show_call_box(callpad_plugin& plugin, UiLib::HWND owner, const std::wstring& text) {
    UiLib::MessageBoxW::Show(owner, text.c_str(), plugin.language(L"callpad", L"msgbox_title").c_str(),
                             UiLib::MessageBoxW::MBB_OK, UiLib::MessageBoxW::MBI_WARNING);
}

// The text stored under key is used as a format string, so it has to take exactly one int.
void show_call_box(callpad_plugin& plugin, UiLib::HWND owner, const wchar_t* key, int value) {
    UiLib::CDuiString text;
    text.Format(plugin.language(L"callpad", key).c_str(), value);
    show_call_box(plugin, owner, text.GetData());
}

void open_single_chat(callpad_plugin& plugin, UiLib::HWND owner, const call_party& party) {
    if (!is_known_person(plugin.globals(), party.user_id)) {
        UiLib::CDuiString text;
        text.Format(plugin.language(L"callpad", L"msgbox_text_invalid_user").c_str(), party.number.c_str(),
                    party.name.c_str());
        return show_call_box(plugin, owner, text.GetData());
    }
    auto* chat = static_cast<talkpane::talkpane_interface*>(
        plugin.find_interface(kx::module_ids::talkpane, talkpane::talkpane_interface::interface_name));
    if (!chat) return;
    // Ids are text here and a number in the user manager, so they are compared as numbers. The
    // user's own id opens e_d2d_chat instead of a chat with another person.
    const bool own = std::wcstol(party.user_id.c_str(), nullptr, 10) == plugin.globals().user_mgr.get_user_number();
    chat->OpenChat(own ? e_d2d_chat : e_single_chat, party.user_id.c_str(), 0, nullptr);
    chat->release();
}

void chat_with_all(callpad_plugin& plugin, UiLib::HWND owner, const std::vector<call_party>& parties) {
    kx::istr2str_map_impl known;
    std::wstring unknown;
    for (const call_party& party : parties) {
        if (is_known_person(plugin.globals(), party.user_id)) {
            known.insert(party.user_id.c_str(), party.name.c_str(), true);
            continue;
        }
        // Gathers all unknown parties into one text so that a single box names them: 101 Ann and
        // 102 Bob become "101（Ann）、102（Bob）".
        if (!unknown.empty()) unknown += L"\u3001";
        unknown += party.number + L"\uFF08" + party.name + L"\uFF09";
    }
    if (unknown.empty()) return;
    UiLib::CDuiString text;
    text.Format(plugin.language(L"callpad", L"msgbox_text_multi_chat_invalid_user").c_str(), unknown.c_str());
    const std::wstring next = plugin.language(L"callpad", L"msgbox_btn_next");
    UiLib::MessageBoxW::Show(owner, text.GetData(), plugin.language(L"callpad", L"msgbox_title").c_str(),
                             UiLib::MessageBoxW::MBB_OK, UiLib::MessageBoxW::MBI_WARNING, 0, 0, next.c_str());
}

// Lets the user pick people and posts one EVT_PHONE_VOICE_CALL for each. The call itself is not
// made here.
void choose_and_call_users(callpad_plugin& plugin, UiLib::HWND owner, kx::istr2str_map* here) {
    auto* picker = static_cast<popkit::ichoose_user_panel*>(
        plugin.find_interface(kx::module_ids::popkit, popkit::ichoose_user_panel::interface_name));
    if (!picker) return;
    kx::istr2str_map_impl self;
    const int32_t own = plugin.globals().user_mgr.get_user_number();
    self.insert(std::to_wstring(own).c_str(), plugin.globals().user_mgr.get_user_name().c_str(), true);
    kx::istr2str_map* chosen = nullptr;
    const bool picked = picker->choose_users_ex(owner, here, &self, nullptr, 31, 7, 3, true, &chosen, nullptr, true);
    picker->release();
    if (picked && chosen) {
        for (chosen->move_first(); !chosen->is_end(); chosen->move_next()) {
            const wchar_t* user_id = chosen->key();
            if (!user_id) continue;
            // Choosing oneself brings up a box and the loop goes on: with own number 1001, picking
            // 1001 and 1002 warns about the first and posts a call for the second.
            if (std::wcstol(user_id, nullptr, 10) == own)
                show_call_box(plugin, owner, L"msgbox_text_call_me", int(own));
            else
                plugin.post_number(EVT_PHONE_VOICE_CALL, user_id);
        }
    }
    // Released outside the block above, so a map handed back with a false result is let go as
    // well.
    if (chosen) chosen->release();
}

}  // namespace qel::callpad
