/*
 * Shows one tribe as a set of tabs: a summary page, histories and a web page of the tribe's shared
 * space. show_tribe stores the id that the tab handlers later read, fills the summary from a copy
 * of the tribe's record and brings the summary forward. Selecting a tab arrives in
 * OnSelectChanged, which either opens the shared space or hands the choice to choose_option. The
 * web control is created on demand and destroyed again when its tab or the whole panel is left.
 */
#include "homeview/dlg_tribe_panel.h"

#include <cwchar>
#include <uilib/button.h>

#include "homeview/command_actions.h"
#include "homeview/dlg_tribe_abstract.h"
#include "homeview/page_slots.h"
#include "homeview/plugin_services.h"
#include "homeview/web_ctrl.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/log_interface.h"

namespace qel::homeview {

namespace {

// The shared-space address of a tribe: the configured page with "clanId" added.
std::wstring share_space_url(const std::wstring& tribe_id) {
    // The bare page is the fallback, both without a data manager and when format_url yields
    // nothing. The formatted text is copied into url before its istr is released.
    const std::wstring page = configured_url(L"pc_shared_space_url");
    auto* data = services().global_data;
    if (!data || !data->common_data_mgr) return page;
    kx::istr* formatted = nullptr;
    data->common_data_mgr->format_url(page.c_str(), L"clanId", tribe_id.c_str(), &formatted);
    const std::wstring url = formatted ? kx::istr_text(formatted) : page;
    if (formatted) formatted->release();
    return url;
}

}  // namespace

dlg_tribe_panel::dlg_tribe_panel(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window)
    : tabbed_page(manager, window, L"tab_tribe_panel") {}

// Child pages are taken out of the window before their unique_ptr frees them; otherwise the window
// would still hold pointers to destroyed pages.
dlg_tribe_panel::~dlg_tribe_panel() {
    histories_.close();
    close_share_space();
    if (abstract_) RemoveVirtualWindow(abstract_.get());
}

const UiLib::CNotifyPump::MessageMap* dlg_tribe_panel::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"selectchanged", nullptr, &dlg_tribe_panel::OnSelectChanged),
                                 On(L"visible", nullptr, &dlg_tribe_panel::OnVisible)}};
    return &map;
}

UiLib::CDuiString dlg_tribe_panel::GetSkinFile() {
    return UiLib::CDuiString(L"homeview/tribe_panel.xml");
}

void dlg_tribe_panel::DoInitVirtualWnd() {
    find_tabs();
    abstract_ = std::make_unique<dlg_tribe_abstract>(VirtualWindowBase::GetPaintManager(), GetParentWindow());
    // A page that could not be attached is dropped at once, so a non-null abstract_ means an
    // attached one.
    if (!attach_page(*this, L"tribe_abstract", abstract_.get())) abstract_.reset();
}

void dlg_tribe_panel::show_tribe(const std::wstring& id) {
    tribe_id_ = id;
    if (abstract_) {
        glb::itribe_mgr* tribes = services().global_data ? services().global_data->tribe_mgr.get() : nullptr;
        glb::itribe_info* copy = nullptr;
        // The id is read as a decimal number: "1024" gives 1024, and text without leading digits
        // gives 0.
        if (!tribes || !tribes->get_tribe_copy(static_cast<uint32_t>(std::wcstoul(id.c_str(), nullptr, 10)), &copy) ||
            !copy) {
            QEL_LOG_INFO(L"get_tribe_info failed. id=%ls", id.c_str());
            return;
        }
        abstract_->set_tribe(copy, true);
    }
    if (!tabs_) return;
    show_summary();
    close_share_space();
}

void dlg_tribe_panel::OnSelectChanged(UiLib::TNotifyUI& msg) {
    auto* option = dynamic_cast<UiLib::COptionUI*>(msg.pSender);
    // Only the option that is now selected counts; a notification from one that lost its selection
    // is ignored.
    if (!option || !option->IsSelected()) return;
    const std::wstring name = option->GetName().str();
    // The shared space is handled here because it needs the web control; every other option goes
    // through choose_option.
    if (name == L"linkman_opt4") {
        select_tab(3);
        open_share_space();
        histories_.close();
        return;
    }
    if (choose_option(name, session_tribe, tribe_id_)) close_share_space();
}

void dlg_tribe_panel::open_share_space() {
    const std::wstring url = share_space_url(tribe_id_);
    if (share_space_) {
        share_space_->load_url(url);
        return;
    }
    // The home page is set before attaching, so the control already knows its address when it
    // joins the window. Later calls reuse the control and merely load the new address.
    share_space_ = std::make_unique<web_ctrl>();
    share_space_->set_home_page(url);
    if (!attach_page(*this, L"share_space", share_space_.get())) share_space_.reset();
}

void dlg_tribe_panel::OnVisible(UiLib::TNotifyUI& msg) {
    if (left(msg)) close_share_space();
}

void dlg_tribe_panel::close_share_space() {
    if (!share_space_) return;
    RemoveVirtualWindow(share_space_.get());
    share_space_.reset();
}

}  // namespace qel::homeview
