#pragma once

#include <cstdint>
#include <list>

#include "interface/containers.h"
#include "interface/info_card_interface.h"
#include "interface/interface_base.h"
#include "interface/module_ids.h"
#include "uilib/types.h"

namespace UiLib {
class CControlUI;
class IVirtualWindow;
class VirtualWindowBase;
}  // namespace UiLib

// What the common dialogs ("idll.popkit.dll") offer the other modules (the information cards are
// in info_card_interface.h, the search-result panels in search_panel_interface.h). Each is asked
// by its name when needed and released after the call.
namespace qel::popkit {

// The module's own small interface ("ipopkit_interface"), a process-wide object. Each returns the
// modal run's result.
class ipopkit_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::ipopkit_interface;
    // Downloads the test file into the account folder; the result carries no meaning.
    virtual int32_t test_download() = 0;
    // The signed-in user's head-image editor, modal over `parent`.
    virtual int32_t edit_head_image(UiLib::HWND parent) = 0;
    // The account-security window, modal over `parent`: bind or change the mobile number (0), the
    // e-mail address (1), change the password (2).
    virtual int32_t modify_bind_0(UiLib::HWND parent) = 0;
    virtual int32_t modify_bind_1(UiLib::HWND parent) = 0;
    virtual int32_t modify_bind_2(UiLib::HWND parent) = 0;
};

// Screen capture ("capture_screen_interface"): popkit posts EVT_CAPTURE_SCREEN_BEGIN at the
// start and EVT_CAPTURE_SCREEN_END with the result.
class capture_screen_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"capture_screen_interface";
    virtual void start_capture(int32_t hide_flag) = 0;
};

// The member pickers ("ichoose_user_panel"; a new object per request, the caller's reference).
//
// Options: `tabs` bits of the offered sources (1 recent contacts, 2 enterprise directory, 4 groups,
// 8 friends); `flags` bit value 2 is mobile mode; `max_count` below 1 means no limit; `selected`
// users open chosen, `required` ones open chosen and cannot be removed (returned only with
// `include_required`), `disabled` ones are shown but not choosable (each map may be null);
// `multi_enterprise` offers all of the user's enterprises, false only the given ones.
//
// Result maps: each modal picker stores a new map (one reference, the caller's, also when it
// answers false) in `*out` before its window opens: key the chosen user's id as decimal text (in
// mobile mode the bound mobile number), value the display name. True when the user confirmed.
class ichoose_user_panel : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"ichoose_user_panel";

    // Embeds the generic picker into the container `container` of `host` (all enterprises);
    // returns the control added, null when it could not be added. A second call replaces the first
    // picker.
    virtual UiLib::CControlUI* create_choose_panel(kx::istr2str_map* required, int32_t tabs, int32_t flags,
                                                   int32_t max_count, const wchar_t* container,
                                                   UiLib::VirtualWindowBase* host) = 0;
    // The generic picker on enterprise `enterprise_id` (0 none) or all enterprises.
    virtual bool choose_users(UiLib::HWND parent, kx::istr2str_map* required, int32_t tabs, int32_t flags,
                              int32_t max_count, bool include_required, kx::istr2str_map** out,
                              int32_t enterprise_id, bool multi_enterprise) = 0;
    // The members of group `group_id` (decimal text).
    virtual bool choose_tribe_users(UiLib::HWND parent, kx::istr2str_map* selected, kx::istr2str_map* required,
                                    kx::istr2str_map* disabled, int32_t flags, int32_t max_count,
                                    bool include_required, const wchar_t* group_id, kx::istr2str_map** out) = 0;
    // The entries of one user.
    virtual bool choose_single_users(UiLib::HWND parent, kx::istr2str_map* selected, kx::istr2str_map* required,
                                     kx::istr2str_map* disabled, int32_t flags, int32_t max_count,
                                     bool include_required, const wchar_t* user_id, kx::istr2str_map** out) = 0;
    // The directory opened at one department of enterprise `enterprise_id`.
    virtual bool choose_depart_users(UiLib::HWND parent, kx::istr2str_map* selected, kx::istr2str_map* required,
                                     kx::istr2str_map* disabled, int32_t flags, int32_t max_count,
                                     bool include_required, int32_t enterprise_id, const wchar_t* depart_id,
                                     kx::istr2str_map** out) = 0;
    // The embedded picker's chosen rows; 0 without one.
    virtual int32_t get_chosen_count() = 0;
    // A new result map of the embedded picker; `*out` untouched without one.
    virtual void get_chosen_users(kx::istr2str_map** out) = 0;
    // One of the user's enterprises (among `ent_ids`, null or empty: all); 0 when there is none or
    // the choice was cancelled; the only one without asking.
    virtual uint32_t select_enterprise(UiLib::HWND parent, const std::list<uint32_t>* ent_ids) = 0;
    // The same among the enterprises the user created or administers.
    virtual uint32_t select_enterprise_ex(UiLib::HWND parent, const std::list<uint32_t>* ent_ids) = 0;
    // The receivers of a shared link: chats, groups, friends and the directory.
    virtual bool choose_share_link_users(UiLib::HWND parent, int32_t max_count, kx::istr2str_map** out) = 0;
    // The generic picker with every option from the caller; `enterprise_ids` may be null.
    virtual bool choose_users_ex(UiLib::HWND parent, kx::istr2str_map* selected, kx::istr2str_map* required,
                                 kx::istr2str_map* disabled, int32_t tabs, int32_t flags, int32_t max_count,
                                 bool include_required, kx::istr2str_map** out, kx::ivec_uint32* enterprise_ids,
                                 bool multi_enterprise) = 0;
};

// The authorisation-request panel a page embeds ("panel_auth_msg_interface"; a new object per
// query, the caller's reference).
class panel_auth_msg_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"panel_auth_msg_interface";
    // Builds a panel into the container `container` of `host` (at its end) and keeps it, in place
    // of one made before; the panel's root, null when it could not be added.
    virtual UiLib::CControlUI* create_panel(const wchar_t* container, UiLib::VirtualWindowBase* host) = 0;
    // The kept panel shows the requests of business type `type_code` ("friend", "group",
    // "enter"); nothing without one.
    virtual void show_curr_sel(const wchar_t* type_code) = 0;
};

// "auth_msg_interface": one object per process; its one operation does nothing.
class auth_msg_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"auth_msg_interface";
    virtual void reserved(intptr_t) = 0;
};

// The file-record panel a conversation's window embeds ("panel_file_record_interface"; a new
// panel per request, the caller's reference, which it keeps while the panel is shown).
class panel_file_record_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"panel_file_record_interface";
    // Adds the panel into the container of `host` named `container` (or given), at the end, for
    // the conversation; false when the session id or the container is empty or the host is
    // missing, else the host's answer.
    virtual bool create_panel(int32_t chat_type, const wchar_t* session_id, const wchar_t* container,
                              UiLib::VirtualWindowBase* host) = 0;
    virtual bool create_panel_in(int32_t chat_type, const wchar_t* session_id, UiLib::CControlUI* container,
                                 UiLib::VirtualWindowBase* host) = 0;
    // Takes the panel out of `host`; false without one.
    virtual bool remove_panel(UiLib::VirtualWindowBase* host) = 0;
    // Another conversation, read anew; true.
    virtual bool set_session(int32_t chat_type, const wchar_t* session_id) = 0;
    virtual bool set_session_ex(int32_t chat_type, const wchar_t* session_id) = 0;
    // The conversation read anew.
    virtual void reload_log() = 0;
};

}  // namespace qel::popkit
