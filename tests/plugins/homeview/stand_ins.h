#pragma once

// Stand-ins of what the homeview plug-in reaches beyond itself: the main window's right-hand
// area and recording objects of the other plug-ins and of the group facade.
#include <map>
#include <string>
#include <uilib/virtual_window.h>
#include <utility>
#include <vector>

#include "browser/cef_browser_ex_ui.h"
#include "interface/callpad_interface.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/idll.h"
#include "interface/popkit_interface.h"
#include "interface/talkpane_interface.h"
#include "null_chat.h"
#include "null_group_facade.h"
#include "test_window.h"

// What the stand-ins of the other plug-ins were asked, one line per call.
struct call_record {
    std::vector<std::string> lines;
    size_t count(const std::string& prefix) const;
};

// The main window as the plug-in sees it: a window with the container "right_panel" that hosts
// pages.
class main_window_stand_in : public TestWindow, public UiLib::VirtualWindowBase {
public:
    main_window_stand_in();
};

// The main window's side of a kind-0 item: each item handed over is recorded and, when accepted,
// hosted in the window's container of the item's name.
struct main_tab_recorder {
    struct tab_record {
        int32_t show_kind, page_kind;
        std::wstring name, layout_file;
        void* window;
    };
    // True when the item was hosted.
    bool take(void* item);

    std::vector<tab_record> tabs;
    bool accept_tabs = true;
    main_window_stand_in* window = nullptr;
};

// A module of the other plug-ins that answers its interfaces by name.
class answering_module : public qel::kx::idll {
public:
    void release() override {}
    const wchar_t* name() override { return L"answering_module"; }
    const wchar_t* file_name() override { return L"answering_module.dll"; }
    bool query_interface(void** out, const wchar_t* name) override;
    std::map<std::wstring, qel::kx::interface_base*> interfaces;
};

// Recording stand-ins of the browser and call plug-ins and of the group facade.
struct recording_browser : qel::browser::browser_interface {
    call_record* record = nullptr;
    CCefBrowserExUI* page = nullptr;
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
    bool open_page(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) override { return false; }
    bool open_url(const wchar_t* url, int32_t mode, int32_t tab_id, int64_t ent_id, CCefBrowserExUI** out,
                  int32_t maximised) override;
    bool open_url_ex(const wchar_t* url, int32_t mode, int64_t ent_id, CCefBrowserExUI**,
                     int32_t last) override;
};

struct recording_group : null_group_facade {
    call_record* record = nullptr;
    uint32_t GetGroupInfo(uint32_t group, int32_t) override;
    uint32_t GetGroupMembers(uint32_t group, uint32_t) override;
};

struct recording_callpad : qel::callpad::icallpad {
    call_record* record = nullptr;
    int32_t active = 0;
    // The calls in progress get_active_calls answers (number -> name).
    std::vector<std::pair<std::wstring, std::wstring>> calls;
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
    void voice_call(const wchar_t* number) override;
    void video_call(const wchar_t* number) override;
    bool un_register() override { return true; }
    int32_t register_user() override { return 0; }
    int32_t get_active_call_count() override { return active; }
    int32_t call_numbers(qel::kx::istr2str_map* numbers) override;
    bool get_active_calls(qel::kx::istr2str_map** out) override;
};

// A recording stand-in of popkit's pickers: each call one line with its arguments; the user
// confirms with `answer` (id -> name) when `confirm` is set.
struct recording_picker : qel::popkit::ichoose_user_panel {
    call_record* record = nullptr;
    bool confirm = true;
    std::vector<std::pair<std::wstring, std::wstring>> answer;
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
    UiLib::CControlUI* create_choose_panel(qel::kx::istr2str_map*, int32_t, int32_t, int32_t, const wchar_t*,
                                           UiLib::VirtualWindowBase*) override {
        return nullptr;
    }
    int32_t get_chosen_count() override { return 0; }
    void get_chosen_users(qel::kx::istr2str_map**) override {}
    uint32_t select_enterprise(UiLib::HWND, const std::list<uint32_t>*) override { return 0; }
    uint32_t select_enterprise_ex(UiLib::HWND, const std::list<uint32_t>*) override { return 0; }
    bool choose_share_link_users(UiLib::HWND, int32_t, qel::kx::istr2str_map**) override { return false; }
    bool choose_single_users(UiLib::HWND, qel::kx::istr2str_map* selected, qel::kx::istr2str_map* required,
                             qel::kx::istr2str_map* preset, int32_t option, int32_t max_count, bool include_required,
                             const wchar_t* peer_id, qel::kx::istr2str_map** out) override;
    bool choose_tribe_users(UiLib::HWND, qel::kx::istr2str_map* selected, qel::kx::istr2str_map* required,
                            qel::kx::istr2str_map* preset, int32_t option, int32_t max_count, bool include_required,
                            const wchar_t* group_id, qel::kx::istr2str_map** out) override;
    bool choose_users(UiLib::HWND, qel::kx::istr2str_map* members, int32_t mode, int32_t a, int32_t max_count,
                      bool b, qel::kx::istr2str_map** out, int32_t ent_id, bool mode_bit) override;
    bool choose_depart_users(UiLib::HWND, qel::kx::istr2str_map* selected, qel::kx::istr2str_map* required,
                             qel::kx::istr2str_map* disabled, int32_t flags, int32_t max_count,
                             bool include_required, int32_t ent_id, const wchar_t* depart_id,
                             qel::kx::istr2str_map** out) override;
    bool choose_users_ex(UiLib::HWND, qel::kx::istr2str_map* selected, qel::kx::istr2str_map* required,
                         qel::kx::istr2str_map* disabled, int32_t tabs, int32_t flags, int32_t max_count,
                         bool include_required, qel::kx::istr2str_map** out, qel::kx::ivec_uint32* ent_ids,
                         bool all_ents) override;

    // The keys of a map in sorted order, joined by ",", "-" for none.
    static std::string keys(qel::kx::istr2str_map* map);
    bool give(qel::kx::istr2str_map** out);
};

// The contacts plug-in's friend search and tribe invitations, recorded; invitations answer
// request ids from 500 up.
struct recording_people : qel::peoplepane::ipeoplepane {
    call_record* record = nullptr;
    uint32_t next_request = 500;
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
    uint32_t dissolve_tribe(const wchar_t*) override { return 0; }
    uint32_t exit_tribe(const wchar_t*) override { return 0; }
    uint32_t delete_tribe_member(const wchar_t*, const wchar_t*) override { return 0; }
    uint32_t delete_tribe_members(const wchar_t*, qel::kx::ivec_str*) override { return 0; }
    uint32_t add_tribe_members(const wchar_t* group_id, qel::kx::ivec_str* user_ids) override;
    uint32_t set_tribe_member_subadmin(const wchar_t*, const wchar_t*) override { return 0; }
    uint32_t cancel_tribe_member_subadmin(const wchar_t*, const wchar_t*) override { return 0; }
    int32_t set_search_mode(int32_t) override { return 0; }
    int32_t show_search_buddy(const wchar_t* user_id) override;
    int32_t show_search_tribe(const wchar_t*) override { return 0; }
    int32_t create_tribe(UiLib::HWND, qel::kx::istr2str_map*, bool) override { return 0; }
    int32_t select_enterprise(UiLib::HWND) override { return 0; }
};

// The chat plug-in's openings, recorded; everything else does nothing.
struct recording_chat : null_chat {
    call_record* record = nullptr;
    bool OpenChat(qel::echat_type chat_type, const wchar_t* session_id, int32_t content_tab,
                  const wchar_t* draft_text) override;
};

// The chat plug-in's history panel and popkit's file-record panel, recorded: each call one line
// with the session, "destroy"/"remove" when the page lets the panel go.
struct recording_chat_history : qel::talkpane::msg_record_interface {
    call_record* record = nullptr;
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
    bool create_record_panel(const wchar_t*, UiLib::VirtualWindowBase*, int32_t, const wchar_t*) override {
        return false;
    }
    bool create_record_panel_in(UiLib::CControlUI* container, UiLib::VirtualWindowBase* host, int32_t session_type,
                                const wchar_t* session_id) override;
    bool load_session(int32_t session_type, const wchar_t* session_id) override;
    bool reload_session(int32_t session_type, const wchar_t* session_id) override;
    bool destroy_record_panel(UiLib::VirtualWindowBase* host) override;
};
struct recording_file_history : qel::popkit::panel_file_record_interface {
    call_record* record = nullptr;
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
    bool create_panel(int32_t chat_type, const wchar_t* session_id, const wchar_t* container,
                      UiLib::VirtualWindowBase* host) override;
    bool create_panel_in(int32_t, const wchar_t*, UiLib::CControlUI*, UiLib::VirtualWindowBase*) override {
        return false;
    }
    void reload_log() override {}
    bool set_session(int32_t chat_type, const wchar_t* session_id) override;
    bool set_session_ex(int32_t chat_type, const wchar_t* session_id) override;
    bool remove_panel(UiLib::VirtualWindowBase* host) override;
};

// The common dialogs' information cards, recorded.
struct recording_cards : qel::popkit::dlg_info_card_interface {
    call_record* record = nullptr;
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
    bool show_user_card(const wchar_t* user_id, int32_t page) override;
    bool show_group_card(const wchar_t* group_id, int32_t page) override;
    bool show_head_edit(UiLib::HWND) override { return true; }
    bool edit_head_image_for(UiLib::HWND, qel::kx::istr*, qel::kx::istr*, const wchar_t*) override { return false; }
};
