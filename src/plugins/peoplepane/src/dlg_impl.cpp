/*
 * Hosts the friend, tribe and contact pages as virtual windows inside one tab control.
 * DoInitVirtualWnd builds the pages and attaches them, and a change of option selects the tab and
 * has the page now in front show its current entry again. The panel also answers the events for a
 * created or refused group, by opening its chat or showing the reason.
 */
#include "peoplepane/dlg_impl.h"

#include <uilib/button.h>
#include <uilib/message_box.h>
#include <uilib/tab_layout.h>
#include <uilib/window_impl_base.h>

#include "framework/text.h"
#include "interface/event_ids.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/talkpane_interface.h"
#include "peoplepane/dlg_buddy.h"
#include "peoplepane/dlg_tribe.h"
#include "peoplepane/plugin_services.h"

namespace qel::peoplepane {

namespace ev = kx::events;

dlg_impl::dlg_impl(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window)
    : VirtualWindowBase(manager, window), handlers_(get_event_center()) {}

dlg_impl::~dlg_impl() {
    // The pages go before the panel's controls they were built into.
    if (contact_) RemoveVirtualWindow(contact_.get());
    // The pages are null until DoInitVirtualWnd has run, so a panel that was never initialised has
    // nothing to detach.
    if (tribe_) RemoveVirtualWindow(tribe_.get());
    if (buddy_) RemoveVirtualWindow(buddy_.get());
}

UiLib::CDuiString dlg_impl::GetSkinFile() {
    return UiLib::CDuiString(L"peoplepane.xml");
}

const UiLib::CNotifyPump::MessageMap* dlg_impl::GetMessageMap() const {
    static const MessageMap map{nullptr, {On(L"selectchanged", nullptr, &dlg_impl::on_select_changed)}};
    return &map;
}

void dlg_impl::DoInitVirtualWnd() {
    UiLib::CControlUI* root = GetRoot();
    tabs_ = root ? dynamic_cast<UiLib::CTabLayoutUI*>(root->FindControl(L"tab_peoplepane")) : nullptr;
    address_book_ = root ? root->FindControl(L"linkman_opt4") : nullptr;
    // The panel passes itself so that a page can ask for current_tab. AddVirtualWindow receives
    // plain pointers; ownership stays with these members.
    buddy_ = std::make_unique<dlg_buddy>(this);
    tribe_ = std::make_unique<dlg_tribe>(this);
    contact_ = std::make_unique<dlg_contact>();
    if (!AddVirtualWindow(L"linkman_frame_buddy", buddy_.get()))
        QEL_LOG_ERROR(L"dlg_impl::DoInitVirtualWnd linkman_frame_buddy not added");
    if (!AddVirtualWindow(L"linkman_frame_tribe", tribe_.get()))
        QEL_LOG_ERROR(L"dlg_impl::DoInitVirtualWnd linkman_frame_tribe not added");
    if (!AddVirtualWindow(L"linkman_frame_contact", contact_.get()))
        QEL_LOG_ERROR(L"dlg_impl::DoInitVirtualWnd linkman_frame_contact not added");
    if (address_book_) {
        kx::statebank_wrapper* data = services().global_data;
        // Only the value 1 hides the address book option. Missing configuration counts as 0 and
        // leaves it visible.
        const int32_t hide = data && data->cfg_read_mgr ? data->cfg_read_mgr->hide_main_addrbook : 0;
        address_book_->SetVisible(hide != 1);
    }
    handlers_.add(ev::EVT_ADD_GROUP_SUCCESS, [this](UiLib::EventArgs& args) { on_tribe_created(args); });
    handlers_.add(ev::EVT_ADD_GROUP_FAILED, [this](UiLib::EventArgs& args) { on_tribe_failed(args); });
}

// Returns -1 without a tab control, which matches none of the page numbers 0 to 2.
int dlg_impl::current_tab() const {
    return tabs_ ? tabs_->GetCurSel() : -1;
}

void dlg_impl::on_select_changed(UiLib::TNotifyUI& msg) {
    // The options above the pages choose the tab they name.
    struct option_tab {
        const wchar_t* option;
        int tab;
    };
    constexpr option_tab options[] = {{L"linkman_opt1", 0}, {L"linkman_opt2", 1}, {L"linkman_opt4", 2}};
    auto* option = dynamic_cast<UiLib::COptionUI*>(msg.pSender);
    // The IsSelected test skips an option that reports losing its selection, so only the newly
    // chosen one moves the tab: "linkman_opt2" leads to tab 1.
    for (const option_tab& entry : options)
        if (tabs_ && option && option->IsSelected() && option->GetName() == entry.option) tabs_->SelectItem(entry.tab);
    // Read after the switch, so the page now in front is the one refreshed. Tab 2 has nothing to
    // show again.
    const int tab = current_tab();
    if (tab == 0 && buddy_)
        buddy_->reshow();
    else if (tab == 1 && tribe_)
        tribe_->show_current();
}

void dlg_impl::on_tribe_created(UiLib::EventArgs& args) {
    const auto tribe = static_cast<uint32_t>(args.wParam);
    // The new tribe is announced before its chat is opened.
    get_event_center().SendEvent(ev::EVT_TRIBE_ADDED, args.wParam, 0);
    with_plugin<talkpane::talkpane_interface>(kx::module_ids::talkpane, [&](talkpane::talkpane_interface& chat) {
        chat.OpenChat(e_tribe_chat, std::to_wstring(tribe).c_str(), 0, nullptr);
    });
}

void dlg_impl::on_tribe_failed(UiLib::EventArgs& args) {
    // The reason may be missing; the message is then shown with its slot left empty.
    auto* reason = reinterpret_cast<kx::istr*>(args.wParam);
    const std::wstring text = kx::utility::fill_text_slots(
        lang(L"peoplepane", L"create_group_failed"), {reason && reason->c_str() ? reason->c_str() : L""});
    UiLib::MessageBoxW::Show(GetWindowBase() ? GetWindowBase()->GetHWND() : nullptr, text.c_str(), L"", 1, 1);
}

}  // namespace qel::peoplepane
