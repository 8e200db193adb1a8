#pragma once

#include "talkpane/panel_msg_record_base.h"

namespace qel::talkpane {

// The history kept on the server ("roaming"): pages, search and the server context of a found
// message. Only the answer to the latest query is shown.
class panel_msg_record_remote : public panel_msg_record_base {
public:
    panel_msg_record_remote(int32_t chat_type, std::wstring session_id, kx::interface_base* info);
    ~panel_msg_record_remote() override;

    UiLib::CDuiString GetSkinFile() override { return L"talkpane\\panel_msg_record_remote.xml"; }
    void DoInitVirtualWnd() override;
    void run_search() override;
    void do_reload() override;
    void refresh() override { do_reload(); }
    void locate_message(const std::wstring& msg_id) override;
    void go_back() override;
    void load_session(int32_t chat_type, const std::wstring& session_id, kx::interface_base* info) override;
    void page_first() override;
    void page_previous() override;
    void page_next() override;
    void page_last() override;

    uint32_t request_id() const { return request_id_; }

private:
    void read_messages(bool older, uint64_t time);
    void OnEventRoamingMessage(UiLib::EventArgs& args);
    void add_server_message(const std::shared_ptr<parlo::types::MessageItem>& record);
    void clear_current_view();

    UiLib::EventHandler on_result_;
    uint32_t request_id_ = 0;
};

}  // namespace qel::talkpane
