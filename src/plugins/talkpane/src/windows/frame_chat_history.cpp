// The conversation frame's history tabs: its history panel, which reads the conversation's newest
// page only once the tab is opened, and popkit's file records.
#include "interface/module_ids.h"
#include "interface/popkit_interface.h"
#include "talkpane/frame_chat.h"
#include "talkpane/module_interfaces.h"
#include "talkpane/panel_msg_record.h"

namespace qel::talkpane {

namespace {

constexpr int history_tab = 1;

}  // namespace

void frame_chat::attach_history_panel() {
    const std::wstring container = own_container(L"tab_content_msg_history");
    if (!history_panel_ || container.empty()) return;
    history_panel_->create_record_panel(container, this, chat_type_, GetSessionId());
}

void frame_chat::show_file_records() {
    if (file_record_panel_) {
        file_record_panel_->reload_log();
        return;
    }
    auto found = ask_module<popkit::panel_file_record_interface>(kx::module_ids::popkit);
    const std::wstring container = own_container(L"tab_content_file_history");
    if (!found || container.empty() ||
        !found->create_panel(chat_type_, GetSessionId().c_str(), container.c_str(), this))
        return;
    file_record_panel_ = found.release();
}

void frame_chat::drop_file_records() {
    if (!file_record_panel_) return;
    file_record_panel_->remove_panel(this);
    file_record_panel_->release();
    file_record_panel_ = nullptr;
}

void frame_chat::content_tab_selected(int index) {
    if (index == history_tab && history_panel_) history_panel_->notify_shown();
}

}  // namespace qel::talkpane
