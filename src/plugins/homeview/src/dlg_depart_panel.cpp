/*
 * Hosts a department or enterprise summary with a chat history and a file history beside it, each
 * page owned here and attached to a named container of the skin. A show request goes to the
 * summary page first, and apply_tabs then shows or hides the histories and loads them. Tab changes
 * run through the option buttons: OnSelectChanged turns the selected option into a tab index.
 * Pages are attached in DoInitVirtualWnd, so a show request before that finds no summary page and
 * does nothing.
 */
#include "homeview/dlg_depart_panel.h"

#include <uilib/button.h>
#include <uilib/tab_layout.h>

#include "homeview/command_base.h"
#include "homeview/dlg_depart_abstract.h"
#include "homeview/history_pages.h"
#include "homeview/page_slots.h"

namespace qel::homeview {

namespace {

// Returns null when the page cannot be attached, so a non-null member means an attached page; the
// other methods test for that before using one.
template <class Page, class Host>
std::unique_ptr<Page> attach_owned(Host& host, const wchar_t* container) {
    auto page = std::make_unique<Page>(host.VirtualWindowBase::GetPaintManager(), host.GetParentWindow());
    if (!attach_page(host, container, page.get())) page.reset();
    return page;
}

}  // namespace

dlg_depart_panel::dlg_depart_panel(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window)
    : VirtualWindowBase(manager, window) {}

// The histories are closed while still attached, then every page is detached. The unique_ptr
// members free the pages only after this body ends, so the raw pointers in the loop stay valid.
dlg_depart_panel::~dlg_depart_panel() {
    if (chat_log_) chat_log_->close();
    if (file_log_) file_log_->close();
    for (UiLib::IVirtualWindow* page : {static_cast<UiLib::IVirtualWindow*>(abstract_.get()),
                                        static_cast<UiLib::IVirtualWindow*>(chat_log_.get()),
                                        static_cast<UiLib::IVirtualWindow*>(file_log_.get())})
        if (page) RemoveVirtualWindow(page);
}

const UiLib::CNotifyPump::MessageMap* dlg_depart_panel::GetMessageMap() const {
    static const MessageMap map{nullptr, {On(L"selectchanged", nullptr, &dlg_depart_panel::OnSelectChanged)}};
    return &map;
}

UiLib::CDuiString dlg_depart_panel::GetSkinFile() {
    return UiLib::CDuiString(L"homeview/depart_panel.xml");
}

// A missing root or control, or one of another type, leaves the pointer null; apply_tabs then
// takes 0 as the current tab.
void dlg_depart_panel::DoInitVirtualWnd() {
    UiLib::CControlUI* root = GetRoot();
    tabs_ = root ? dynamic_cast<UiLib::CTabLayoutUI*>(root->FindControl(L"tab_orgpane")) : nullptr;
    summary_option_ = root ? dynamic_cast<UiLib::COptionUI*>(root->FindControl(L"opt_abstract")) : nullptr;
    abstract_ = attach_owned<dlg_depart_abstract>(*this, L"depart_info");
    chat_log_ = attach_owned<dlg_chat_log>(*this, L"chat_log");
    file_log_ = attach_owned<dlg_file_log>(*this, L"file_log");
}

void dlg_depart_panel::show_depart(uint32_t ent_id, const wchar_t* depart_id, bool hide_tabs) {
    if (!abstract_) return;
    abstract_->show_depart(ent_id, depart_id);
    abstract_->command()->show_im_button(!hide_tabs);
    apply_tabs(hide_tabs);
}

void dlg_depart_panel::show_ent(uint32_t ent_id, bool hide_tabs) {
    if (!abstract_) return;
    abstract_->show_ent(ent_id);
    abstract_->command()->show_im_button(!hide_tabs);
    apply_tabs(hide_tabs);
}

void dlg_depart_panel::show_ent_update_tip(uint32_t ent_id) {
    if (abstract_) abstract_->show_ent_update_tip(ent_id);
}

// Hiding loads nothing. When showing, the chat history is loaded whichever tab is in front, the
// file history only when tab 2 is.
void dlg_depart_panel::apply_tabs(bool hide) {
    const int current = tabs_ ? tabs_->GetCurSel() : 0;
    for (UiLib::IVirtualWindow* page : {static_cast<UiLib::IVirtualWindow*>(chat_log_.get()),
                                        static_cast<UiLib::IVirtualWindow*>(file_log_.get())})
        if (page && page->GetRoot()) page->GetRoot()->SetVisible(!hide);
    // A hidden page's option would open a blank tab: it goes with its page.
    if (UiLib::CControlUI* root = GetRoot())
        for (const wchar_t* option : {L"opt_chat_log", L"opt_file_log"})
            if (UiLib::CControlUI* shown = root->FindControl(option)) shown->SetVisible(!hide);
    if (hide) {
        // Goes through the option, not the tab, so button and page stay in step: with tab 2 open,
        // selecting the summary option raises selectchanged, and OnSelectChanged moves to tab 0.
        if ((current == 1 || current == 2) && summary_option_) summary_option_->Selected(true);
        return;
    }
    if (chat_log_) chat_log_->load(session_tribe, session_id_);
    if (current == 2 && file_log_) file_log_->load(session_tribe, session_id_);
}

void dlg_depart_panel::OnSelectChanged(UiLib::TNotifyUI& msg) {
    // The options choose the tab here: the toolkit binds no option to a tab.
    auto* option = dynamic_cast<UiLib::COptionUI*>(msg.pSender);
    // An option that has just lost its selection can notify too; only the selected one may move
    // the tab.
    if (!option || !option->IsSelected() || !tabs_) return;
    const std::wstring name = option->GetName().str();
    // These indexes follow the order of the pages in the skin's tab layout, and apply_tabs relies
    // on the same 1 and 2 for the histories.
    if (name == L"opt_abstract") tabs_->SelectItem(0);
    if (name == L"opt_chat_log") tabs_->SelectItem(1);
    if (name == L"opt_file_log") tabs_->SelectItem(2);
}

}  // namespace qel::homeview
