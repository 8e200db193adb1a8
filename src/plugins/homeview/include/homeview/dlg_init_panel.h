#pragma once

#include <uilib/virtual_window.h>

namespace qel::homeview {

// The initial page of the right-hand area: the product's grey logo, nothing selected.
class dlg_init_panel : public UiLib::IVirtualWindow {
public:
    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override;
};

}  // namespace qel::homeview
