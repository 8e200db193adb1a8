#pragma once

// Recording stand-ins of the plug-ins the contacts plug-in calls: the chat plug-in, the home
// view and popkit's picker and cards. Each call is one line of a shared record.
#include <map>
#include <string>
#include <vector>

#include "interface/host_plugin_interfaces.h"
#include "interface/idll.h"
#include "interface/info_card_interface.h"
#include "interface/popkit_interface.h"
#include "interface/talkpane_interface.h"
#include "null_chat.h"
#include "null_choose_user_panel.h"

namespace people_test {

struct call_record {
    std::vector<std::string> lines;
    // The lines that start with `prefix`.
    std::vector<std::string> starting(const std::string& prefix) const;
};

std::string narrow(const wchar_t* text);

class recording_chat : public null_chat {
public:
    explicit recording_chat(call_record& record) : record_(record) {}
    bool OpenChat(qel::echat_type type, const wchar_t* id, int32_t tab, const wchar_t* draft) override;

private:
    call_record& record_;
};

class recording_home : public qel::homeview::ihomeview_interface {
public:
    explicit recording_home(call_record& record) : record_(record) {}
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
    void show_page(const wchar_t* id, int32_t type) override;
    void reset_page_if_showing(const wchar_t* id, int32_t type) override;
    void show_depart_page(uint32_t ent_id, const wchar_t* depart_id, bool flag) override;
    void show_ent_sel_web(uint32_t, int32_t) override {}
    void show_web_page(const wchar_t* url) override;
    void show_auth_msg(const wchar_t* id) override;
    void show_create_ent() override;
    void show_depart_page_ex(uint32_t ent_id, bool flag) override;
    void show_ent_update_tip(uint32_t) override {}
    int32_t get_current_page() override { return current_page; }

    // The page type the stand-in says it shows.
    int32_t current_page = 0;

private:
    call_record& record_;
};

// The picker answers `chosen` (or cancels) and records how it was asked; the enterprise choice
// answers `enterprise`.
class recording_picker : public null_choose_user_panel {
public:
    explicit recording_picker(call_record& record) : record_(record) {}
    void release() override {}
    bool choose_users(UiLib::HWND parent, qel::kx::istr2str_map* fixed, int32_t sources, int32_t flags,
                      int32_t max_count, bool include_fixed, qel::kx::istr2str_map** out, int32_t ent_id,
                      bool all_ents) override;
    uint32_t select_enterprise(UiLib::HWND, const std::list<uint32_t>*) override;
    uint32_t select_enterprise_ex(UiLib::HWND, const std::list<uint32_t>*) override;

    bool confirm = true;
    std::vector<std::pair<std::wstring, std::wstring>> chosen;
    uint32_t enterprise = 0;

private:
    call_record& record_;
};

class recording_cards : public qel::popkit::dlg_info_card_interface {
public:
    explicit recording_cards(call_record& record) : record_(record) {}
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
    bool show_user_card(const wchar_t* user_id, int32_t page) override;
    bool show_group_card(const wchar_t*, int32_t) override { return false; }
    bool show_head_edit(UiLib::HWND) override { return true; }
    bool edit_head_image_for(UiLib::HWND, qel::kx::istr*, qel::kx::istr*, const wchar_t*) override { return false; }

private:
    call_record& record_;
};

class recording_people : public qel::peoplepane::ipeoplepane {
public:
    explicit recording_people(call_record& record) : record_(record) {}
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
    uint32_t dissolve_tribe(const wchar_t*) override { return 0; }
    uint32_t exit_tribe(const wchar_t*) override { return 0; }
    uint32_t delete_tribe_member(const wchar_t*, const wchar_t*) override { return 0; }
    uint32_t delete_tribe_members(const wchar_t*, qel::kx::ivec_str*) override { return 0; }
    uint32_t add_tribe_members(const wchar_t*, qel::kx::ivec_str*) override { return 0; }
    uint32_t set_tribe_member_subadmin(const wchar_t*, const wchar_t*) override { return 0; }
    uint32_t cancel_tribe_member_subadmin(const wchar_t*, const wchar_t*) override { return 0; }
    int32_t set_search_mode(int32_t) override { return 0; }
    int32_t show_search_buddy(const wchar_t* text) override;
    int32_t show_search_tribe(const wchar_t*) override { return 0; }
    int32_t create_tribe(UiLib::HWND, qel::kx::istr2str_map*, bool) override { return 0; }
    int32_t select_enterprise(UiLib::HWND) override { return 0; }

private:
    call_record& record_;
};

// A module answering its interfaces by name (the objects outlive it).
class answering_module : public qel::kx::idll {
public:
    void release() override {}
    const wchar_t* name() override { return L"answering_module"; }
    const wchar_t* file_name() override { return L"answering_module.dll"; }
    bool query_interface(void** out, const wchar_t* name) override;
    std::map<std::wstring, qel::kx::interface_base*> interfaces;
};

}  // namespace people_test
