// The login window's registration and password-reset pages: made, shown, given Enter and taken
// away.
#include <memory>

#include "ferlo_host/dlg_forgot_pwd.h"
#include "ferlo_host/dlg_login.h"
#include "ferlo_host/dlg_register.h"
#include "interface/log_interface.h"
#include "uilib/dispatcher.h"
#include "uilib/paint_manager.h"
#include "uilib/tab_layout.h"

namespace ferlo {
namespace {

constexpr const wchar_t* register_panel = L"layout_panel_register";
constexpr const wchar_t* password_panel = L"layout_panel_pwd";

}  // namespace

void dlg_login::open_register_page(UiLib::CControlUI* container) {
    if (!container) return;
    const UiLib::CDuiString& name = container->GetName();
    const bool registration = name == register_panel;
    if (!registration && name != password_panel) return;
    // Never called from one of the page's own handlers: the old page may go at once, and with
    // it one whose deferred deletion has not run yet.
    if (register_page_) register_page_->stop_countdown();
    register_page_.reset();
    pages_.RemoveVirtualWindow(UiLib::CDuiString(register_panel));
    pages_.RemoveVirtualWindow(UiLib::CDuiString(password_panel));
    if (registration)
        register_page_ = std::make_unique<dlg_register>(this);
    else
        register_page_ = std::make_unique<dlg_forgot_pwd>(this);
    if (!pages_.AddVirtualWindow(name, register_page_.get(), -1)) {
        QEL_LOG_INFO(L"dlg_login::show_page() page of %ls not built", name.GetData());
        register_page_.reset();
    }
}

void dlg_login::remove_register_page() {
    if (!register_page_) return;
    register_page_->stop_countdown();
    // The page may be running one of its own handlers now; deleting it detaches its controls.
    std::shared_ptr<dlg_register_base> page(register_page_.release());
    UiLib::Dispatcher::Post([page]() mutable { page.reset(); });
}

bool dlg_login::forward_return_to_register_page() {
    if (!register_page_ || !tab_layout_) return false;
    UiLib::CControlUI* shown = tab_layout_->GetItemAt(tab_layout_->GetCurSel());
    if (!shown || (shown->GetName() != register_panel && shown->GetName() != password_panel)) return false;
    register_page_->on_return_key();
    return true;
}

}  // namespace ferlo
