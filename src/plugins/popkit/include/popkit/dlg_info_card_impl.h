#pragma once

#include "interface/info_card_interface.h"

namespace qel::popkit {

// "dlg_info_card_interface": at most one user card and one group card open at a time. A card
// asked again for its subject comes to the front on the page; another subject closes it first.
class dlg_info_card_impl : public dlg_info_card_interface {
public:
    void release() override {}
    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override { return interface_name; }

    bool show_user_card(const wchar_t* user_id, int32_t page) override;
    bool show_group_card(const wchar_t* group_id, int32_t page) override;
    bool show_head_edit(UiLib::HWND parent) override;
    bool edit_head_image_for(UiLib::HWND parent, kx::istr* local_path, kx::istr* url,
                             const wchar_t* group_id) override;

private:
    UiLib::HWND user_card_ = nullptr;
    UiLib::HWND group_card_ = nullptr;
};

}  // namespace qel::popkit
