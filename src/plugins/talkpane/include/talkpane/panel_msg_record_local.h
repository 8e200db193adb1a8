#pragma once

#include "talkpane/panel_msg_record_base.h"

namespace qel::talkpane {

// The history kept on this computer: pages, search and the context of a found message, read
// through the bridge's message facade. Only the answer to the latest query is shown.
class panel_msg_record_local : public panel_msg_record_base {
public:
    panel_msg_record_local(int32_t chat_type, std::wstring session_id, kx::interface_base* info);
    ~panel_msg_record_local() override;

    UiLib::CDuiString GetSkinFile() override { return L"talkpane\\panel_msg_record_local.xml"; }
    void run_search() override;
    void do_reload() override;
    void refresh() override { page_last(); }
    void go_back() override;
    void load_session(int32_t chat_type, const std::wstring& session_id, kx::interface_base* info) override;
    void clear_view() override;
    void search(const std::wstring& key) override;
    void OnVisible(UiLib::TNotifyUI& msg) override;
    void OnCheckAroundMsg(const std::wstring& msg_id) override;
    void page_first() override { page(page_first_action); }
    void page_previous() override { page(page_previous_action); }
    void page_next() override { page(page_next_action); }
    void page_last() override { page(page_last_action); }

    uint32_t request_id() const { return request_id_; }

private:
    void page(int action);
    void OnEventMessageRecord(UiLib::EventArgs& args);

    uint32_t request_id_ = 0;
    UiLib::EventHandler on_result_;
};

}  // namespace qel::talkpane
