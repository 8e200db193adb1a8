#pragma once

#include <cstdint>

#include "interface/containers.h"
#include "interface/info_card_interface.h"
#include "interface/interface_base.h"
#include "uilib/types.h"

namespace UiLib {
class CControlUI;
class IVirtualWindow;
class VirtualWindowBase;
}  // namespace UiLib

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
    // The enterprise chosen among the user's (`ents`: a list to choose from, may be empty): 0
    // without any or when cancelled, the only one without a dialog. The _ex form offers the
    // enterprises the selector's second mode filters.
    virtual uint32_t select_enterprise(UiLib::HWND parent, kx::ivec_uint32* ents) = 0;
    virtual uint32_t select_enterprise_ex(UiLib::HWND parent, kx::ivec_uint32* ents) = 0;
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
