/*
 * Builds the start panel from its skin and sets its logo from the host's skin path, leaving the
 * logo untouched when root, control or host is missing.
 */
#include "homeview/dlg_init_panel.h"

#include <uilib/control.h>

#include "homeview/plugin_services.h"

namespace qel::homeview {

UiLib::CDuiString dlg_init_panel::GetSkinFile() {
    return UiLib::CDuiString(L"homeview/init_panel.xml");
}

void dlg_init_panel::DoInitVirtualWnd() {
    UiLib::CControlUI* logo = GetRoot() ? GetRoot()->FindControl(L"homeview_init_logo") : nullptr;
    kx::imain* host = services().host;
    if (logo && host) logo->SetBkImage(host->get_skin_logo_path(L"gray_100.png").c_str());
}

}  // namespace qel::homeview
