#include "homeview/dlg_impl.h"

#include <uilib/tab_layout.h>

#include "homeview/web_ctrl.h"
#include "interface/log_interface.h"

namespace qel::homeview {

namespace {

constexpr const wchar_t* web_page_name = L"main_web_ctrl";

// Pages that take the id they show: users, tribes, own devices and notice types.
bool loads_id(int32_t type) {
    return type == page_user || type == page_tribe || type == page_device || type == page_busi_notice;
}

// Types whose (type, id) the container remembers.
bool remembered(int32_t type) {
    return loads_id(type) || type == page_initial || type == page_ent_loading || type == page_ent_load_failed;
}

}  // namespace

dlg_impl::dlg_impl(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window)
    : VirtualWindowBase(manager, window) {}

dlg_impl::~dlg_impl() {
    if (web_) RemoveVirtualWindow(web_.get());
}

UiLib::CDuiString dlg_impl::GetSkinFile() {
    return UiLib::CDuiString(L"right_panel.xml");
}

void dlg_impl::DoInitVirtualWnd() {
    UiLib::CControlUI* root = GetRoot();
    tabs_ = root ? dynamic_cast<UiLib::CTabLayoutUI*>(root->FindControl(L"tab_homeview")) : nullptr;
    if (!tabs_) {
        QEL_LOG_ERROR(L"dlg_impl::DoInitVirtualWnd tab_homeview not found");
        return;
    }
    web_ = std::make_unique<web_ctrl>();
    if (!AddVirtualWindow(web_page_name, web_.get())) web_.reset();
}

int dlg_impl::selected_tab() const {
    return tabs_ ? tabs_->GetCurSel() : -1;
}

void dlg_impl::select_tab(int32_t type) {
    if (tabs_) tabs_->SelectItem(type);
}

void dlg_impl::load_page(int32_t type, const std::wstring& id) {
    // The pages that show users, tribes, devices and notice types take the id here once they exist.
    QEL_LOG_DEBUG(L"dlg_impl::load_page type=%d id=%ls", type, id.c_str());
}

void dlg_impl::remember(const std::wstring& id, int32_t type) {
    current_id_ = id;
    current_type_ = type;
}

void dlg_impl::show_page(const wchar_t* id, int32_t type) {
    if (!id) return;
    const std::wstring shown(id);
    // A user or tribe page is loaded again even when it is the one shown.
    if (shown == current_id_ && type == current_type_ && type != page_user && type != page_tribe) return;
    select_tab(type);
    if (!remembered(type)) return;
    if (loads_id(type)) load_page(type, shown);
    remember(shown, type);
}

void dlg_impl::reset_page_if_showing(const wchar_t* id, int32_t type) {
    if (!id || (type != page_user && type != page_tribe)) return;
    if (type != current_type_ || current_id_ != id) return;
    select_tab(page_initial);
    remember(std::wstring(), page_initial);
}

void dlg_impl::show_depart_page(uint32_t ent_id, const wchar_t* depart_id, bool flag) {
    remember(std::wstring(), page_department);
    QEL_LOG_DEBUG(L"dlg_impl::show_depart_page ent=%u depart=%ls flag=%d", ent_id,
                  depart_id ? depart_id : L"", flag ? 1 : 0);
    select_tab(page_department);
}

void dlg_impl::show_depart_page_ex(uint32_t ent_id, bool flag) {
    show_depart_page(ent_id, L"0", flag);
}

void dlg_impl::show_ent_web(uint32_t, int32_t) {
    QEL_TRACE_SCOPE(L"dlg_impl::show_ent_web()");
    select_tab(page_department);
}

void dlg_impl::show_web_page(const wchar_t* url) {
    select_tab(page_web);
    if (web_ && url) web_->load_url(url);
    current_type_ = page_web;
}

void dlg_impl::show_auth_msg(const wchar_t* id) {
    if (!id) {
        QEL_LOG_INFO(L"dlg_impl::show_auth_msg(LPCTSTR id) id is null!");
        return;
    }
    select_tab(page_auth_msg);
    remember(id, page_auth_msg);
}

void dlg_impl::show_create_ent() {
    // The form is made anew each time; until it exists the tab shows its empty page.
    select_tab(page_create_ent);
    remember(std::wstring(), page_create_ent);
}

void dlg_impl::show_ent_update_tip(uint32_t ent_id) {
    // Only the department page shows the tip, for the root of that enterprise.
    QEL_LOG_DEBUG(L"dlg_impl::show_ent_update_tip ent=%u", ent_id);
}

}  // namespace qel::homeview
