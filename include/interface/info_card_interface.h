#pragma once

#include <cstdint>

#include "interface/interface_base.h"

namespace UiLib {
class CWindowWnd;
}

namespace qel::popkit {

// The information cards of the common dialogs ("dlg_info_card_interface" of "idll.popkit.dll"):
// each opens the card, or brings it to the front, on `page` (0 information, 1 members, 2 more).
class dlg_info_card_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = L"dlg_info_card_interface";

    virtual bool show_user_card(const wchar_t* user_id, int32_t page) = 0;
    virtual bool show_group_card(const wchar_t* group_id, int32_t page) = 0;
    // The head-image editor over `parent`, without blocking.
    virtual void show_head_edit(UiLib::CWindowWnd* parent) = 0;
};

}  // namespace qel::popkit
