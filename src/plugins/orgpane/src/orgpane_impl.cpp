#include "orgpane/orgpane_impl.h"

#include <uilib/dispatcher.h>
#include <uilib/event_center.h>

#include "interface/event_ids.h"
#include "interface/module_ids.h"
#include "orgpane/dlg_impl.h"
#include "orgpane/dll_object.h"
#include "orgpane/enterprise_node.h"
#include "orgpane/plugin_services.h"
#include "orgpane/tree_enterprise.h"

namespace qel::orgpane {

void orgpane_impl::open_create_organization() {
    // The main window selects the tab whose name the data points at.
    static const wchar_t tab_name[] = L"orgpane";
    UiLib::EventCenter::GetInstance().SendEvent(kx::events::EVT_SELECT_MAIN_TAB, 0, 0,
                                                const_cast<wchar_t*>(tab_name));
    // The panel's own opening: it says so when the service offers no such page.
    if (dlg_impl* panel = plugin_.panel()) panel->open_main_page(L"pc_creat_organization_url");
}

bool orgpane_impl::is_ready(void*) {
    return plugin_.panel() != nullptr;
}

bool orgpane_impl::reload_enterprise(uint32_t ent_id) {
    dlg_impl* panel = plugin_.panel();
    if (!panel) return false;
    UiLib::Dispatcher::Invoke([panel, ent_id] {
        if (CTreeEnterpriseUI* tree = panel->tree())
            if (enterprise_node* row = tree->FindEnterprise(ent_id)) row->DonwloadEnterprise();
    });
    return true;
}

}  // namespace qel::orgpane
