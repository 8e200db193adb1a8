#pragma once

#include <uilib/dialog_builder.h>
#include <uilib/virtual_window.h>

namespace qel::picview {

// The buttons of the viewer's toolbar, a page attached to the window's "layout_toolbar"; their
// clicks reach the window.
class panel_toolbar : public UiLib::IVirtualWindow, public UiLib::IDialogBuilderCallback {
public:
    UiLib::CDuiString GetSkinFile() override { return L"picview\\panel_toolbar.xml"; }
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR) override { return nullptr; }
};

}  // namespace qel::picview
