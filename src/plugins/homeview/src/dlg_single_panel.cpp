/*
 * Hosts the single-contact page: a summary child plus the tabs and histories it takes from its
 * tabbed base. show_user sets the current id, fills the summary and brings it to front; later tab
 * selections open their page for that same id.
 */
#include "homeview/dlg_single_panel.h"

#include <uilib/button.h>

#include "homeview/dlg_single_abstract.h"
#include "homeview/page_slots.h"

namespace qel::homeview {

dlg_single_panel::dlg_single_panel(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window)
    : tabbed_page(manager, window, L"tab_single_panel") {}

dlg_single_panel::~dlg_single_panel() {
    // Histories are closed while the summary and the base page still exist; the summary is then
    // detached before its unique_ptr deletes it.
    histories_.close();
    if (abstract_) RemoveVirtualWindow(abstract_.get());
}

const UiLib::CNotifyPump::MessageMap* dlg_single_panel::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"selectchanged", nullptr, &dlg_single_panel::OnSelectChanged),
                                 On(L"visible", nullptr, &dlg_single_panel::OnVisible)}};
    return &map;
}

UiLib::CDuiString dlg_single_panel::GetSkinFile() {
    return UiLib::CDuiString(L"homeview/single_panel.xml");
}

void dlg_single_panel::DoInitVirtualWnd() {
    find_tabs();
    abstract_ = std::make_unique<dlg_single_abstract>(VirtualWindowBase::GetPaintManager(), GetParentWindow());
    // A summary that could not be attached is dropped, so abstract_ is either attached or null and
    // the other methods test just for null.
    if (!attach_page(*this, L"single_info", abstract_.get())) abstract_.reset();
}

void dlg_single_panel::show_user(const std::wstring& id) {
    // Stored first, since OnSelectChanged passes this id on with each tab choice.
    user_id_ = id;
    if (abstract_) abstract_->init_info(id.c_str());
    show_summary();
}

void dlg_single_panel::OnSelectChanged(UiLib::TNotifyUI& msg) {
    auto* option = dynamic_cast<UiLib::COptionUI*>(msg.pSender);
    // An option that reports a change because it lost the selection is ignored; otherwise one
    // switch could choose two pages.
    if (option && option->IsSelected()) choose_option(option->GetName().str(), session_single, user_id_);
}

void dlg_single_panel::OnVisible(UiLib::TNotifyUI& msg) {
    left(msg);
}

}  // namespace qel::homeview
