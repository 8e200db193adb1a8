/*
 * Switches the main view between its pages, one tab for each page type, with the type number used
 * directly as the tab index. The show methods select a tab and pass the id or address to the page
 * behind it. Most of them also record what is shown in current_id_ and current_type_, which
 * show_page uses to skip repeats, reset_page_if_showing to find its target and OnClick to learn
 * which enterprise to reload. Pages that failed to attach are null and are skipped.
 */
#include "homeview/dlg_impl.h"

#include <cwchar>
#include <uilib/paint_manager.h>
#include <uilib/tab_layout.h>

#include "homeview/dlg_busi_notice_panel.h"
#include "homeview/dlg_create_ent.h"
#include "homeview/dlg_depart_panel.h"
#include "homeview/dlg_device_panel.h"
#include "homeview/dlg_init_panel.h"
#include "homeview/dlg_single_panel.h"
#include "homeview/dlg_tribe_panel.h"
#include "homeview/page_slots.h"
#include "homeview/plugin_services.h"
#include "homeview/web_ctrl.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/popkit_interface.h"

namespace qel::homeview {

dlg_impl::dlg_impl(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window)
    : VirtualWindowBase(manager, window) {}

dlg_impl::~dlg_impl() {
    // The pages go in the container's order: initial, user, department, tribe, device, web,
    // notices, then the create-enterprise form and the popkit panel.
    for (UiLib::IVirtualWindow* page :
         {static_cast<UiLib::IVirtualWindow*>(init_.get()), static_cast<UiLib::IVirtualWindow*>(single_.get()),
          static_cast<UiLib::IVirtualWindow*>(depart_.get()), static_cast<UiLib::IVirtualWindow*>(tribe_.get()),
          static_cast<UiLib::IVirtualWindow*>(device_.get()), static_cast<UiLib::IVirtualWindow*>(web_.get()),
          static_cast<UiLib::IVirtualWindow*>(busi_notice_.get()), static_cast<UiLib::IVirtualWindow*>(create_ent_.get())})
        if (page) RemoveVirtualWindow(page);
    // Pages are destroyed only after all of them are detached, and explicitly here, so they are
    // gone before the popkit reference is released.
    init_.reset();
    single_.reset();
    depart_.reset();
    tribe_.reset();
    device_.reset();
    web_.reset();
    busi_notice_.reset();
    create_ent_.reset();
    if (auth_msg_) auth_msg_->release();
}

const UiLib::CNotifyPump::MessageMap* dlg_impl::GetMessageMap() const {
    static const MessageMap map{nullptr, {On(L"click", nullptr, &dlg_impl::OnClick)}};
    return &map;
}

UiLib::CDuiString dlg_impl::GetSkinFile() {
    return UiLib::CDuiString(L"homeview.xml");
}

// On failure the new page is destroyed on return and the caller gets null, which leaves that tab
// without a page but the rest working.
template <class Page, class... Args>
std::unique_ptr<Page> dlg_impl::attach(const wchar_t* container, Args&&... args) {
    auto page = std::make_unique<Page>(std::forward<Args>(args)...);
    if (attach_page(*this, container, page.get())) return page;
    QEL_LOG_ERROR(L"dlg_impl::InitWindow page %ls not attached", container);
    return nullptr;
}

// The create-enterprise form is not attached here; show_create_ent builds it on demand.
void dlg_impl::DoInitVirtualWnd() {
    auth_msg_ = find_plugin<popkit::panel_auth_msg_interface>(kx::module_ids::popkit);
    UiLib::CControlUI* root = GetRoot();
    tabs_ = root ? dynamic_cast<UiLib::CTabLayoutUI*>(root->FindControl(L"tab_homeview")) : nullptr;
    if (!tabs_) QEL_LOG_ERROR(L"dlg_impl::DoInitVirtualWnd tab_homeview not found");
    UiLib::CPaintManagerUI* manager = VirtualWindowBase::GetPaintManager();
    init_ = attach<dlg_init_panel>(L"init_panel");
    single_ = attach<dlg_single_panel>(L"single_panel", manager, GetParentWindow());
    depart_ = attach<dlg_depart_panel>(L"depart_panel", manager, GetParentWindow());
    tribe_ = attach<dlg_tribe_panel>(L"tribe_panel", manager, GetParentWindow());
    device_ = attach<dlg_device_panel>(L"device_panel", manager, GetParentWindow());
    web_ = attach<web_ctrl>(L"main_web_ctrl");
    busi_notice_ = attach<dlg_busi_notice_panel>(L"busi_notice");
    // popkit's panel looks its container up by name in the window: that name is unique there.
    if (auth_msg_) auth_msg_->create_panel(L"auth_msg_panel", this);
    // Selected directly, not through select_tab, so no page is told it was left during set-up.
    if (tabs_) tabs_->SelectItem(page_initial);
}

// Gives -1 when the skin has no tab layout, which no real tab index can equal.
int dlg_impl::selected_tab() const {
    return tabs_ ? tabs_->GetCurSel() : -1;
}

void dlg_impl::select_tab(int32_t type) {
    if (!tabs_) return;
    const int before = tabs_->GetCurSel();
    tabs_->SelectItem(type);
    // Compares the real selection, not the requested type: choosing the current tab again, or an
    // index the layout refuses, leaves it unchanged, and no page is notified.
    if (before == tabs_->GetCurSel()) return;
    // The toolkit tells no page that it was hidden: the page of the tab left hears "visible" from
    // its root, as the history tabs it holds expect.
    UiLib::CContainerUI* left = dynamic_cast<UiLib::CContainerUI*>(tabs_->GetItemAt(before));
    // The page's root is taken as the first child of the tab's container; an empty container means
    // there is nobody to notify.
    UiLib::CControlUI* page_root = left && left->GetCount() > 0 ? left->GetItemAt(0) : nullptr;
    if (UiLib::CPaintManagerUI* manager = VirtualWindowBase::GetPaintManager(); page_root && manager)
        manager->SendNotify(page_root, L"visible");
}

void dlg_impl::remember(const std::wstring& id, int32_t type) {
    current_id_ = id;
    current_type_ = type;
}

void dlg_impl::show_page(const wchar_t* id, int32_t type) {
    if (!id) return;
    // The repeat test needs both id and type to match: device "42" asked for twice in a row
    // returns here the second time, while user "42" is loaded again.
    const std::wstring shown(id);
    // A user or tribe page is loaded again even when it is the one shown.
    if (shown == current_id_ && type == current_type_ && type != page_user && type != page_tribe) return;
    select_tab(type);
    switch (type) {
        case page_busi_notice:
            if (busi_notice_) busi_notice_->show_curr_sel(id);
            break;
        case page_user:
            if (single_) single_->show_user(shown);
            break;
        case page_tribe:
            if (tribe_) tribe_->show_tribe(shown);
            break;
        case page_device:
            if (device_) device_->show_device(shown);
            break;
        // These pages take no data, but their id is still remembered: after a failed load, OnClick
        // reads the enterprise number from it.
        case page_initial:
        case page_ent_loading:
        case page_ent_load_failed:
            break;
        default:
            // Other types only move the tab; the remembered id and type stay as they were.
            return;
    }
    remember(shown, type);
}

// Acts only if exactly this user or tribe is on show: with tribe "7" open, a call for user "7"
// changes nothing. Clearing the id afterwards keeps the closed page from counting as current.
void dlg_impl::reset_page_if_showing(const wchar_t* id, int32_t type) {
    if (!id || (type != page_user && type != page_tribe)) return;
    if (type != current_type_ || current_id_ != id) return;
    select_tab(page_initial);
    remember(std::wstring(), page_initial);
}

// The department is loaded before its tab comes to the front. The id is remembered as empty, so a
// device shown earlier no longer counts as a repeat in show_page.
void dlg_impl::show_depart_page(uint32_t ent_id, const wchar_t* depart_id, bool flag) {
    remember(std::wstring(), page_department);
    if (depart_) depart_->show_depart(ent_id, depart_id, flag);
    select_tab(page_department);
}

void dlg_impl::show_depart_page_ex(uint32_t ent_id, bool flag) {
    remember(std::wstring(), page_department);
    if (depart_) depart_->show_ent(ent_id, flag);
    select_tab(page_department);
}

void dlg_impl::show_ent_web(uint32_t ent_id, int32_t arg) {
    QEL_TRACE_SCOPE(L"dlg_impl::show_ent_web()");
    select_tab(page_department);
    if (depart_) depart_->show_ent_web(ent_id, arg);
}

void dlg_impl::show_web_page(const wchar_t* url) {
    select_tab(page_web);
    if (web_ && url) web_->load_url(url);
    // Changing the type alone is enough for show_page to load the previous device or notice again;
    // the id is kept. A null address still brings the tab forward, with its content unchanged.
    current_type_ = page_web;
}

void dlg_impl::show_auth_msg(const wchar_t* id) {
    // The check must come first, since remember builds a std::wstring from the id.
    if (!id) {
        QEL_LOG_INFO(L"dlg_impl::show_auth_msg(LPCTSTR id) id is null!");
        return;
    }
    select_tab(page_auth_msg);
    if (auth_msg_) auth_msg_->show_curr_sel(id);
    remember(id, page_auth_msg);
}

void dlg_impl::show_create_ent() {
    if (tabs_) {
        // Every showing starts with an empty form.
        if (create_ent_) RemoveVirtualWindow(create_ent_.get());
        // The old form, already detached, is destroyed by this assignment, after the new one has
        // been attached to the same container.
        create_ent_ = attach<dlg_create_ent>(L"main_create_ent");
        select_tab(page_create_ent);
    }
    remember(std::wstring(), page_create_ent);
}

void dlg_impl::show_ent_update_tip(uint32_t ent_id) {
    if (depart_) depart_->show_ent_update_tip(ent_id);
}

void dlg_impl::OnClick(UiLib::TNotifyUI& msg) {
    if (!msg.pSender || msg.pSender->GetName() != L"btn_ent_reload") return;
    auto* directory = find_plugin<orgpane::iorgpane_interface>(kx::module_ids::orgpane);
    if (!directory) return;
    // The remembered id is read as a decimal number: "1024" reloads enterprise 1024, while an
    // empty or non-numeric id gives 0.
    directory->reload_enterprise(static_cast<uint32_t>(std::wcstoul(current_id_.c_str(), nullptr, 10)));
    // The plugin reference is held for this one call, unlike auth_msg_, which is kept until the
    // destructor.
    directory->release();
}

}  // namespace qel::homeview
