// The conversation frame's history tab: its history panel, which reads the conversation's newest
// page only once the tab is opened.
#include "talkpane/frame_chat.h"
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

void frame_chat::content_tab_selected(int index) {
    if (index == history_tab && history_panel_) history_panel_->notify_shown();
}

}  // namespace qel::talkpane
