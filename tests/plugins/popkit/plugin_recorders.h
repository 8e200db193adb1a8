#pragma once

// Recording stand-ins of the plug-ins popkit's group pages call: the contacts panel (group
// commands and the friend search), the chat plug-in's openings and popkit's own card interface.
// Calls are kept as lines ("set_tribe_member_subadmin 90031 10003"); the fixture registers them
// with the bridge's host under their module ids.
#include <memory>
#include <string>

#include "interface/host_plugin_interfaces.h"
#include "interface/info_card_interface.h"
#include "interface/talkpane_interface.h"
#include "null_chat.h"
#include "recording_host.h"
#include "recording_modules.h"

namespace popkit_test {

using test_modules::recorder;

inline std::wstring text_of(const wchar_t* value) {
    return value ? value : L"(null)";
}

class people_recorder : public recorder<qel::peoplepane::ipeoplepane> {
public:
    uint32_t dissolve_tribe(const wchar_t* group) override {
        note(L"dissolve_tribe " + text_of(group));
        return 1;
    }
    uint32_t exit_tribe(const wchar_t* group) override {
        note(L"exit_tribe " + text_of(group));
        return 1;
    }
    uint32_t delete_tribe_member(const wchar_t* group, const wchar_t* user) override {
        note(L"delete_tribe_member " + text_of(group) + L" " + text_of(user));
        return 1;
    }
    uint32_t delete_tribe_members(const wchar_t*, qel::kx::ivec_str*) override { return 0; }
    uint32_t add_tribe_members(const wchar_t* group, qel::kx::ivec_str* users) override {
        std::wstring line = L"add_tribe_members " + text_of(group);
        if (users)
            for (users->move_first(); !users->is_end(); users->move_next())
                line += L" " + text_of(users->get());
        note(line);
        return 77;
    }
    uint32_t set_tribe_member_subadmin(const wchar_t* group, const wchar_t* user) override {
        note(L"set_tribe_member_subadmin " + text_of(group) + L" " + text_of(user));
        return 1;
    }
    uint32_t cancel_tribe_member_subadmin(const wchar_t* group, const wchar_t* user) override {
        note(L"cancel_tribe_member_subadmin " + text_of(group) + L" " + text_of(user));
        return 1;
    }
    int32_t set_search_mode(int32_t) override { return 0; }
    int32_t show_search_buddy(const wchar_t* key) override {
        note(L"show_search_buddy " + text_of(key));
        return 1;
    }
    int32_t show_search_tribe(const wchar_t*) override { return 0; }
    int32_t create_tribe(UiLib::HWND, qel::kx::istr2str_map*, bool) override { return 0; }
    int32_t select_enterprise(UiLib::HWND) override { return 0; }
};

class chats_recorder : public recorder<null_chat> {
public:
    bool OpenChat(qel::echat_type type, const wchar_t* id, int32_t tab, const wchar_t*) override {
        note(L"OpenChat " + std::to_wstring(type) + L" " + text_of(id) + L" " + std::to_wstring(tab));
        return true;
    }
    bool OpenChatBySearch(qel::echat_type type, const wchar_t* id, const wchar_t* key) override {
        note(L"OpenChatBySearch " + std::to_wstring(type) + L" " + text_of(id) + L" " + text_of(key));
        return true;
    }
    // A message's notice text: `notify_text`.
    void GetNotifyMsgText(std::shared_ptr<parlo::types::MessageItem>, std::wstring& text) override {
        text = notify_text;
    }
    std::wstring notify_text;
};

class notices_recorder : public recorder<qel::message::imessage_interface> {
public:
    void ShowNotice(const wchar_t* code) override { note(L"ShowNotice " + text_of(code)); }
    void RefreshSub(const wchar_t* code) override { note(L"RefreshSub " + text_of(code)); }
    bool IsSelectItem(const wchar_t*) override { return false; }
    void RefreshCurrent() override {}
    void Reserved15(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
};

class cards_recorder : public recorder<qel::popkit::dlg_info_card_interface> {
public:
    bool show_user_card(const wchar_t* user, int32_t page) override {
        note(L"show_user_card " + text_of(user) + L" " + std::to_wstring(page));
        return true;
    }
    bool show_group_card(const wchar_t*, int32_t) override { return false; }
    bool show_head_edit(UiLib::HWND) override { return true; }
    bool edit_head_image_for(UiLib::HWND, qel::kx::istr*, qel::kx::istr*, const wchar_t*) override {
        return false;
    }
};

// The three stand-ins, each a module of its own in the bridge's host (for the process's life).
struct group_page_plugins {
    people_recorder people;
    chats_recorder chats;
    cards_recorder cards;
    notices_recorder notices;
    test_modules::answering_module people_module, chats_module, cards_module, notices_module;

    void add_to(bridge_test::RecordingHost& host) {
        people_module.answers[qel::kx::interface_names::ipeoplepane] = &people;
        chats_module.answers[qel::kx::interface_names::talkpane_interface] = &chats;
        cards_module.answers[qel::popkit::dlg_info_card_interface::interface_name] = &cards;
        host.add_module(qel::kx::module_ids::peoplepane, &people_module);
        host.add_module(qel::kx::module_ids::talkpane, &chats_module);
        host.add_module(qel::kx::module_ids::popkit, &cards_module);
        notices_module.answers[qel::kx::interface_names::imessage_interface] = &notices;
        host.add_module(qel::kx::module_ids::message, &notices_module);
    }
    void clear() {
        people.calls.clear();
        chats.calls.clear();
        cards.calls.clear();
        notices.calls.clear();
        chats.notify_text.clear();
    }
};

}  // namespace popkit_test
