/*
 * Shows one device as a web summary plus history tabs, with device_id_ as the state shared by
 * loading and tab changes. show_device stores the id, asks the configuration service for the
 * summary address, and opens either the summary or the chat history. Later option changes reach
 * choose_option with the stored id.
 */
#include "homeview/dlg_device_panel.h"

#include <uilib/button.h>

#include "homeview/page_slots.h"
#include "homeview/plugin_services.h"
#include "homeview/web_ctrl.h"
#include "interface/ipemo_op.h"

namespace qel::homeview {

dlg_device_panel::dlg_device_panel(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window)
    : tabbed_page(manager, window, L"tab_device_panel") {}

// The histories close before the web page is detached; web_ itself is freed after this body.
dlg_device_panel::~dlg_device_panel() {
    histories_.close();
    if (web_) RemoveVirtualWindow(web_.get());
}

const UiLib::CNotifyPump::MessageMap* dlg_device_panel::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"selectchanged", nullptr, &dlg_device_panel::OnSelectChanged),
                                 On(L"visible", nullptr, &dlg_device_panel::OnVisible)}};
    return &map;
}

UiLib::CDuiString dlg_device_panel::GetSkinFile() {
    return UiLib::CDuiString(L"homeview/device_panel.xml");
}

void dlg_device_panel::DoInitVirtualWnd() {
    find_tabs();
    web_ = std::make_unique<web_ctrl>();
    if (!attach_page(*this, L"device_web", web_.get())) web_.reset();
}

void dlg_device_panel::show_device(const std::wstring& id) {
    // Stored before any option is touched, because selecting one can call OnSelectChanged, which
    // reads this id.
    device_id_ = id;
    auto* data = services().global_data;
    kx::str_impl url;
    if (data && data->web_srv_ini_op) data->web_srv_ini_op->get_url(L"pc_mydevice_abstract_url", L"", &url);
    // A null string would be invalid for std::wstring. A missing service also ends up as an empty
    // address, so both cases open the chat history.
    const std::wstring page = url.c_str() ? url.c_str() : L"";
    // The summary is the service's page: without one its tab would stay blank, so the page has
    // none and opens at the device's chat history.
    if (summary_option_) summary_option_->SetVisible(!page.empty());
    if (page.empty()) {
        auto* chat =
            GetRoot() ? dynamic_cast<UiLib::COptionUI*>(GetRoot()->FindControl(L"linkman_opt2")) : nullptr;
        // Selecting an option that is already selected raises no selectchanged, so a second device
        // would keep the first one's history. In that case, or without the option, choose_option
        // is called directly.
        if (chat && !chat->IsSelected())
            chat->Selected(true);
        else
            choose_option(L"linkman_opt2", session_device, device_id_);
        return;
    }
    show_summary();
    if (web_) web_->load_url(page.c_str());
}

void dlg_device_panel::OnSelectChanged(UiLib::TNotifyUI& msg) {
    auto* option = dynamic_cast<UiLib::COptionUI*>(msg.pSender);
    if (option && option->IsSelected()) choose_option(option->GetName().str(), session_device, device_id_);
}

// dlg_impl::select_tab sends this notification with the page's root as sender when its tab is
// left.
void dlg_device_panel::OnVisible(UiLib::TNotifyUI& msg) {
    left(msg);
}

}  // namespace qel::homeview
