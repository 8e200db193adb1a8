#pragma once

#include <uilib/virtual_window.h>

namespace qel::peoplepane {

class dlg_impl;

// The tribes page of the contacts panel.
class dlg_tribe : public UiLib::IVirtualWindow {
public:
    explicit dlg_tribe(dlg_impl* panel) : panel_(panel) {}

    UiLib::CDuiString GetSkinFile() override { return UiLib::CDuiString(L"peoplepane/linkman_frame_tribe.xml"); }
    // Shows the page of the selected row again (the panel's tab 1 is shown).
    void show_current() {}

private:
    [[maybe_unused]] dlg_impl* panel_;
};

}  // namespace qel::peoplepane
