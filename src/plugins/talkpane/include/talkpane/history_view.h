#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "talkpane/packets.h"
#include "uilib/list.h"

namespace parlo::types {
struct MessageItem;
}  // namespace parlo::types

namespace qel::kx {
class interface_base;
}  // namespace qel::kx

namespace qel::talkpane {

// The conversation view of a history tab in its least form: one row per message (sender and
// notice text), a result row per search hit with the control that shows the hit in its context
// (named by the message id, user data "check_aroundmsg"), and the empty-result row. It offers the
// operations the history tabs call, under the conversation view's names.
class history_view : public UiLib::CListUI {
public:
    // `kind`: 1 history, 2 search results, 3 context of a found message.
    history_view(int kind, bool server);
    UiLib::LPCTSTR GetClass() const override { return L"HistoryView"; }

    void InitSession(int32_t chat_type, const std::wstring& session_id, kx::interface_base* info);
    // A stored SDK record (local history).
    void insert_message_log(const std::shared_ptr<parlo::types::MessageItem>& record);
    // A packet of the server history; `own` draws it on the own side.
    void InsertMessage(const packet_ptr& packet, bool own);
    void ClearMessages();
    void ShowEmptyResult(int kind);
    void SetSearchKey(const std::wstring& key);
    void HighlightMessage(const std::wstring& msg_id);
    // Scrolls to the newest row.
    void EndDown();
    // The time of the shown message of that id; false when none shows it.
    bool FindMessageTime(const std::wstring& msg_id, uint64_t& time) const;
    void UpdateMemberName(const std::wstring& user_id, const std::wstring& name);
    void UpdateMemberFace(const std::wstring& user_id, const std::wstring& path);

    int kind() const { return kind_; }
    bool server() const { return server_; }
    const std::wstring& session_id() const { return session_id_; }
    // The shown messages' ids, oldest first.
    std::vector<std::wstring> message_ids() const;
    bool showing_empty_result() const { return empty_result_; }
    const std::wstring& search_key() const { return search_key_; }
    const std::wstring& highlighted() const { return highlighted_; }
    // Own-side flags of the shown messages, in row order.
    std::vector<bool> own_sides() const;

private:
    struct row {
        std::wstring msg_id;
        uint64_t time = 0;
        std::wstring sender_id;
        bool own = false;
        UiLib::CControlUI* text = nullptr;
    };
    void add_row(const packet_ptr& packet, uint64_t time, bool own);
    std::wstring row_text(const row& shown, const packet_ptr& packet) const;

    const int kind_;
    const bool server_;
    int32_t chat_type_ = 0;
    std::wstring session_id_;
    std::vector<row> rows_;
    std::vector<packet_ptr> packets_;
    std::vector<std::pair<std::wstring, std::wstring>> names_;
    bool empty_result_ = false;
    std::wstring search_key_;
    std::wstring highlighted_;
};

}  // namespace qel::talkpane
