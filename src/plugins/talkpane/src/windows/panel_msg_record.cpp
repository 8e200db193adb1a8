#include "talkpane/panel_msg_record.h"

#include "interface/interface_base.h"
#include "talkpane/panel_msg_record_local.h"
#include "talkpane/panel_msg_record_remote.h"
#include "talkpane/session_records.h"
#include "uilib/paint_manager.h"
#include "uilib/tab_layout.h"

namespace qel::talkpane {

panel_msg_record::panel_msg_record(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window)
    : VirtualWindowBase(manager, window) {}

panel_msg_record::~panel_msg_record() {
    release_tabs();
    if (info_) info_->release();
}

void panel_msg_record::release_tabs() {
    // A tab leaves its host's pages when it goes (IVirtualWindow); their controls may have gone
    // with the window already, so only destroy_record_panel clears the view first.
    remote_.reset();
    local_.reset();
}

bool panel_msg_record::take_session(int32_t chat_type, const std::wstring& session_id) {
    kx::interface_base* info = nullptr;
    const bool found = get_session_info(chat_type, session_id, &info);
    if (info_) info_->release();
    info_ = info;
    session_id_ = session_id;
    chat_type_ = chat_type;
    return found;
}

bool panel_msg_record::create_record_panel(const std::wstring& container_name, UiLib::VirtualWindowBase* host,
                                           int32_t chat_type, const std::wstring& session_id) {
    if (container_name.empty() || !host) return false;
    take_session(chat_type, session_id);
    return host->AddVirtualWindow(container_name.c_str(), this) != nullptr;
}

bool panel_msg_record::create_record_panel_in(UiLib::CControlUI* container, UiLib::VirtualWindowBase* host,
                                              int32_t chat_type, const std::wstring& session_id) {
    if (!container || !host || container->GetName().IsEmpty()) return false;
    if (!take_session(chat_type, session_id)) return false;
    return host->AddVirtualWindow(container->GetName(), this) != nullptr;
}

void panel_msg_record::DoInitVirtualWnd() {
    tab_layout_ =
        GetRoot() ? dynamic_cast<UiLib::CTabLayoutUI*>(GetRoot()->FindControl(L"tab_layout_msg")) : nullptr;
    local_ = std::make_shared<panel_msg_record_local>(chat_type_, session_id_, info_);
    AddVirtualWindow(own_page_name(L"panel_local").c_str(), local_.get());
    notify_shown();
}

std::wstring panel_msg_record::own_page_name(const wchar_t* container) {
    // A window's page names are unique and every history panel of a window (one per conversation
    // frame) has containers of these names: the container takes a name of this panel's own.
    UiLib::CControlUI* slot = GetRoot() ? GetRoot()->FindControl(container) : nullptr;
    if (!slot) return container;
    const std::wstring unique = std::wstring(container) + L"@" + GetVirtualName().GetData();
    slot->SetName(unique.c_str());
    return unique;
}

void panel_msg_record::notify_shown() {
    // The toolkit tells no control that it became visible: the host tells the local tab, which
    // reads its first page then, once it really shows (inside a hidden tab of its window it waits).
    if (!tab_layout_ || tab_layout_->GetCurSel() != 0 || !local_ || !local_->GetRoot()) return;
    for (UiLib::CControlUI* control = local_->GetRoot(); control; control = control->GetParent())
        if (!control->IsVisible()) return;
    VirtualWindowBase::GetPaintManager()->SendNotify(local_->GetRoot(), L"visible");
}

bool panel_msg_record::load_session(int32_t chat_type, const std::wstring& session_id) {
    // A user the global data does not know yet still gets a record named by the id.
    kx::interface_base* info = nullptr;
    get_session_info(chat_type, session_id, &info);
    if (!info) return false;
    if (info_) info_->release();
    info_ = info;
    chat_type_ = chat_type;
    session_id_ = session_id;
    if (local_) local_->load_session(chat_type, session_id, info_);
    if (remote_) remote_->load_session(chat_type, session_id, info_);
    return true;
}

bool panel_msg_record::destroy_record_panel(UiLib::VirtualWindowBase* host) {
    if (!host) return false;
    if (local_) local_->clear_view();
    release_tabs();
    return host->RemoveVirtualWindow(this);
}

void panel_msg_record::search(const std::wstring& key) {
    if (local_) local_->search(key);
}

void panel_msg_record::show_tab(bool local) {
    if (!local && !remote_) {
        remote_ = std::make_shared<panel_msg_record_remote>(chat_type_, session_id_, info_);
        AddVirtualWindow(own_page_name(L"panel_remote").c_str(), remote_.get());
    }
    if (tab_layout_) tab_layout_->SelectItem(local ? 0 : 1);
    if (local) notify_shown();
}

}  // namespace qel::talkpane
