#pragma once

#include <cstdint>

#include "interface/interface_base.h"
#include "interface/istr.h"
#include "uilib/types.h"

namespace qel::popkit {

// The information cards of the common dialogs ("dlg_info_card_interface" of "idll.popkit.dll"):
// one user card and one group card at a time, each opened (or brought to the front) on `page`.
// A process-wide object: release does nothing.
class dlg_info_card_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"dlg_info_card_interface";

    // False when the card's window could not be made.
    virtual bool show_user_card(const wchar_t* user_id, int32_t page) = 0;
    virtual bool show_group_card(const wchar_t* group_id, int32_t page) = 0;
    // The signed-in user's head-image editor over `parent`, without blocking; always true.
    virtual bool show_head_edit(UiLib::HWND parent) = 0;
    // The head-image editor of group `group_id`, modal over `parent`: true when it closed with OK,
    // `local_path` then holding the saved picture's path and `url` the uploaded picture's address.
    virtual bool edit_head_image_for(UiLib::HWND parent, kx::istr* local_path, kx::istr* url,
                                     const wchar_t* group_id) = 0;
};

}  // namespace qel::popkit
