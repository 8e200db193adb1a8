#pragma once

#include <cstdint>
#include <vector>

#include "interface/containers.h"
#include "interface/info_card_interface.h"
#include "interface/interface_base.h"
#include "uilib/types.h"

namespace UiLib {
class IVirtualWindow;
class VirtualWindowBase;
}

// What the common dialogs ("idll.popkit.dll") offer the chat windows (the information cards are
// in info_card_interface.h). Each is asked by its name when needed and released after the call.
namespace qel::popkit {

// Screen capture ("capture_screen_interface"): popkit posts EVT_CAPTURE_SCREEN_BEGIN at the
// start and EVT_CAPTURE_SCREEN_END with the result.
class capture_screen_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"capture_screen_interface";
    virtual void start_capture(int32_t hide_flag) = 0;
};

// Modal user pickers ("ichoose_user_panel"). True when the user confirmed; out maps are new
// containers (one reference, the caller's) of chosen id text -> name.
class ichoose_user_panel : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"ichoose_user_panel";
    virtual bool choose_share_link_users(UiLib::HWND parent, int32_t max_count, kx::istr2str_map** out) = 0;
    virtual bool choose_single_users(UiLib::HWND parent, int32_t a, int32_t b, kx::istr2str_map* preset,
                                     int32_t option, int32_t max_count, int32_t c, const wchar_t* peer_id,
                                     kx::istr2str_map** out) = 0;
    virtual bool choose_tribe_users(UiLib::HWND parent, int32_t a, int32_t b, kx::istr2str_map* preset,
                                    int32_t option, int32_t max_count, int32_t c, const wchar_t* group_id,
                                    kx::istr2str_map** out) = 0;
    // `members`: the users already in the group; mode 2 internal group, 31 other.
    virtual bool choose_users(UiLib::HWND parent, kx::istr2str_map* members, int32_t mode, int32_t a,
                              int32_t max_count, int32_t b, kx::istr2str_map** out, int32_t ent_id,
                              int32_t mode_bit) = 0;
    // The members of one department and its sub-departments. `selected`, `required` and
    // `disabled` may be null. A picker module without it chooses nothing.
    virtual bool choose_depart_users(UiLib::HWND, kx::istr2str_map* /*selected*/, kx::istr2str_map* /*required*/,
                                     kx::istr2str_map* /*disabled*/, int32_t /*flags*/, int32_t /*max_count*/,
                                     int32_t /*include_required*/, uint32_t /*ent_id*/,
                                     const wchar_t* /*depart_id*/, kx::istr2str_map** /*out*/) {
        return false;
    }
    // The generic picker with every option: `tabs` the source mask, `ent_ids` the enterprises
    // offered (null or empty: see `all_ents`). A picker module without it chooses nothing.
    virtual bool choose_users_ex(UiLib::HWND, kx::istr2str_map* /*selected*/, kx::istr2str_map* /*required*/,
                                 kx::istr2str_map* /*disabled*/, int32_t /*tabs*/, int32_t /*flags*/,
                                 int32_t /*max_count*/, int32_t /*include_required*/, kx::istr2str_map** /*out*/,
                                 const std::vector<uint32_t>* /*ent_ids*/, int32_t /*all_ents*/) {
        return false;
    }
};

// The authorisation-request panel a page embeds ("panel_auth_msg_interface"; a new object per
// query, the caller's reference).
class panel_auth_msg_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"panel_auth_msg_interface";
    // Builds the panel into the container `container` of `host`'s window.
    virtual void create_panel(const wchar_t* container, UiLib::VirtualWindowBase* host) = 0;
    // Selects the panel's tab of that name.
    virtual void show_curr_sel(const wchar_t* tab) = 0;
};

// The file-record panel a conversation frame embeds ("panel_file_record_interface").
class panel_file_record_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"panel_file_record_interface";
    // False when an argument is empty.
    virtual bool create_panel(int32_t chat_type, const wchar_t* session_id, const wchar_t* container,
                              UiLib::IVirtualWindow* host) = 0;
    virtual void reload_log() = 0;
    // Switch the panel to another conversation and reload it (the second also resets its view);
    // a panel module without them keeps its conversation.
    virtual void set_session(int32_t /*chat_type*/, const wchar_t* /*session_id*/) {}
    virtual void set_session_ex(int32_t /*chat_type*/, const wchar_t* /*session_id*/) {}
    // Takes the panel out of the host it was built into; a panel module without it leaves it.
    virtual void remove_panel(UiLib::IVirtualWindow* /*host*/) {}
};

}  // namespace qel::popkit
