/*
 * Hosts the chat and file histories, whose contents are panels supplied by other plugins.
 * history_tabs creates a page when its tab is shown, closes the other one and loads the session,
 * so at most one of the two stays open. Each page fetches its panel on the first load and reuses
 * it for later sessions. Closing runs in a fixed order: panel, then page window, then page object.
 */
#include "homeview/history_pages.h"

#include <uilib/control.h>

#include "homeview/page_slots.h"
#include "homeview/plugin_services.h"
#include "interface/module_ids.h"
#include "interface/popkit_interface.h"
#include "interface/talkpane_interface.h"

namespace qel::homeview {

dlg_chat_log::dlg_chat_log(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window)
    : VirtualWindowBase(manager, window) {}

dlg_chat_log::~dlg_chat_log() {
    // This only gives the reference back; the panel itself is destroyed in close(), which
    // therefore has to run first.
    if (panel_) panel_->release();
}

UiLib::CDuiString dlg_chat_log::GetSkinFile() {
    return UiLib::CDuiString(L"homeview/chat_log.xml");
}

void dlg_chat_log::load(int32_t session_type, const std::wstring& session_id) {
    // An existing panel is just switched to the new session; only the first load has to find the
    // plugin and build a panel.
    if (panel_) {
        panel_->load_session(session_type, session_id.c_str());
        return;
    }
    auto* found = find_plugin<talkpane::msg_record_interface>(kx::module_ids::talkpane);
    if (!found) return;
    // The panel goes into this page's own container: every history tab of the window has one of
    // that name.
    const std::wstring container = own_container(*this, L"layout_msg_log");
    UiLib::CControlUI* slot = GetRoot() && !container.empty() ? GetRoot()->FindControl(container.c_str()) : nullptr;
    // panel_ is set only after the panel exists. On failure the reference is returned and panel_
    // stays null, so the next load tries again.
    if (!slot || !found->create_record_panel_in(slot, this, session_type, session_id.c_str())) {
        found->release();
        return;
    }
    panel_ = found;
    panel_->reload_session(session_type, session_id.c_str());
}

void dlg_chat_log::close() {
    if (!panel_) return;
    // Order matters: the panel is destroyed through the interface before the reference to it is
    // dropped. Clearing panel_ keeps the destructor from releasing it twice.
    panel_->destroy_record_panel(this);
    panel_->release();
    panel_ = nullptr;
}

dlg_file_log::dlg_file_log(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window)
    : VirtualWindowBase(manager, window) {}

dlg_file_log::~dlg_file_log() {
    if (panel_) panel_->release();
}

UiLib::CDuiString dlg_file_log::GetSkinFile() {
    return UiLib::CDuiString(L"homeview/file_log.xml");
}

void dlg_file_log::load(int32_t session_type, const std::wstring& session_id) {
    if (panel_) {
        panel_->set_session(session_type, session_id.c_str());
        return;
    }
    auto* found = find_plugin<popkit::panel_file_record_interface>(kx::module_ids::popkit);
    if (!found) return;
    const std::wstring container = own_container(*this, L"tab_content_file_history");
    // This plugin takes the container by name rather than as a control, so the name must be the
    // one unique to this page.
    if (container.empty() || !found->create_panel(session_type, session_id.c_str(), container.c_str(), this)) {
        found->release();
        return;
    }
    panel_ = found;
    panel_->set_session_ex(session_type, session_id.c_str());
}

void dlg_file_log::close() {
    if (!panel_) return;
    panel_->remove_panel(this);
    panel_->release();
    panel_ = nullptr;
}

template <class Page>
void history_tabs::open(std::unique_ptr<Page>& slot, const wchar_t* container) {
    if (slot) return;
    slot = std::make_unique<Page>(host_.GetPaintManager(), host_.GetParentWindow());
    const std::wstring unique = own_container(page_, container);
    // If the page cannot be placed, the slot is emptied; the caller then skips loading, and the
    // next show starts afresh.
    if (unique.empty() || !host_.AddVirtualWindow(UiLib::CDuiString(unique.c_str()), slot.get())) slot.reset();
}

void history_tabs::show_chat(int32_t session_type, const std::wstring& session_id) {
    open(chat_, L"chat_log");
    close_files();
    if (chat_) chat_->load(session_type, session_id);
}

void history_tabs::show_files(int32_t session_type, const std::wstring& session_id) {
    open(files_, L"file_log");
    close_chat();
    // files_ is null when open failed. The chat page has been closed by then, so neither history
    // is shown.
    if (files_) files_->load(session_type, session_id);
}

void history_tabs::close_chat() {
    if (!chat_) return;
    // The page must still be in the window while its panel is destroyed, and must leave the window
    // before it is freed.
    chat_->close();
    host_.RemoveVirtualWindow(chat_.get());
    chat_.reset();
}

void history_tabs::close_files() {
    if (!files_) return;
    files_->close();
    host_.RemoveVirtualWindow(files_.get());
    files_.reset();
}

}  // namespace qel::homeview
