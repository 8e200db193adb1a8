/*
 * Puts an embedded browser control into a panel's layout and works out the address it shows.
 * web_tab_url builds that address from the host's preset, the configured entry, the group id and
 * the common data; the first two also decide whether a tab is offered at all. OnInit makes the
 * control through a replaceable factory, and Reload computes the address afresh for the same
 * control.
 */
#include "talkpane/panel_web.h"

#include <uilib/container.h>

#include "browser/cef_browser_ex_ui.h"
#include "interface/statebank_wrapper.h"
#include "talkpane/panel_host.h"
#include "talkpane/plugin_services.h"

namespace qel::talkpane {

namespace {

panel_cef_base::control_factory& factory() {
    // The client's page functions come with the page-bridge control.
    static panel_cef_base::control_factory current = [] { return new CCefBrowserExUI; };
    return current;
}

// The frame's content tab of a web tab.
int tab_index(web_tab tab) {
    // The tab's enum value is added to 3: value 0 gives content tab 3, value 1 gives tab 4.
    return 3 + static_cast<int>(tab);
}

std::wstring preset_url(panel_host* host, web_tab tab) {
    return host ? host->host_preset_url(tab_index(tab)) : std::wstring();
}

std::wstring configured_url(web_tab tab) {
    auto* data = services().global_data;
    return data ? data->web_srv_ini_op.get_ent_url_config(web_tab_url_key(tab), L"") : std::wstring();
}

}  // namespace

panel_cef_base::control_factory panel_cef_base::set_control_factory(control_factory replacement) {
    // A new factory affects only controls made later; passing the returned one back restores the
    // old behaviour.
    control_factory previous = std::move(factory());
    factory() = std::move(replacement);
    return previous;
}

bool web_tab_offered(panel_host* host, web_tab tab) {
    return !preset_url(host, tab).empty() || !configured_url(tab).empty();
}

std::wstring panel_cef_base::page_url() const {
    auto* data = services().global_data;
    return web_tab_url(tab_, preset_url(get_host(), tab_), configured_url(tab_), group_id_,
                       data ? data->common_data_mgr.get() : nullptr);
}

void panel_cef_base::OnInit() {
    auto* layout = find<UiLib::CContainerUI>(L"layout_cef");
    const control_factory& make = factory();
    // Without the layout or a factory control_ stays unset, and Reload then does nothing.
    if (!layout || !make) return;
    control_ = make();
    if (!control_) return;
    control_->SetHomePage(page_url().c_str());
    layout->Add(control_);
}

void panel_cef_base::Reload() {
    if (control_) control_->LoadUrl(page_url().c_str());
}

}  // namespace qel::talkpane
