#include "discovery/dlg_impl.h"

#include "discovery/web_ctrl.h"
#include "homeview/page_slots.h"

namespace qel::discovery {

dlg_impl::dlg_impl(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window)
    : VirtualWindowBase(manager, window) {}

dlg_impl::~dlg_impl() {
    if (page_) RemoveVirtualWindow(page_.get());
    page_.reset();
}

UiLib::CDuiString dlg_impl::GetSkinFile() {
    return UiLib::CDuiString(L"discovery.xml");
}

void dlg_impl::DoInitVirtualWnd() {
    if (page_) RemoveVirtualWindow(page_.get());
    page_ = std::make_shared<web_ctrl>();
    // The main window holds other containers named "web_ctrl" (the main panel's web pages):
    // the page goes into this panel's own one.
    if (!homeview::attach_page(*this, L"web_ctrl", page_.get())) page_.reset();
}

void dlg_impl::load_workdesk(uint32_t ent_id) {
    if (page_) page_->open_url(ent_id);
}

}  // namespace qel::discovery
