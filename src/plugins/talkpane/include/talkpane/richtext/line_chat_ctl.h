#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "uilib/list.h"

namespace qel::kx {
class interface_base;
}  // namespace qel::kx

namespace qel::talkpane {
class packet_base;
}  // namespace qel::talkpane

namespace UiLib::RichUI {

// One shown message: its packet and status mark.
class CBubbleItem : public CListLabelElementUI {
public:
    explicit CBubbleItem(std::shared_ptr<qel::talkpane::packet_base> packet, int kind);
    const std::shared_ptr<qel::talkpane::packet_base>& packet() const { return packet_; }
    // 8 for a file message.
    int item_kind() const { return kind_; }
    void SetStatusMark(bool failed, const std::wstring& icon, const std::wstring& text);
    void SetFileIcon(const std::wstring& icon);
    void SetFileStatusText(const std::wstring& text);
    bool failed() const { return failed_; }
    const std::wstring& status_icon() const { return status_icon_; }
    const std::wstring& status_text() const { return status_text_; }
    const std::wstring& file_icon() const { return file_icon_; }

private:
    std::shared_ptr<qel::talkpane::packet_base> packet_;
    int kind_;
    bool failed_ = false;
    std::wstring status_icon_;
    std::wstring status_text_;
    std::wstring file_icon_;
};

// The conversation view in its least form: each packet is one line (sender and notice text).
// It takes the operations the frame calls, in their order, and records them for tests.
class CLineChatCtl : public CListUI {
public:
    CLineChatCtl();
    UiLib::LPCTSTR GetClass() const override;

    void InitSession(int32_t chat_type, const std::wstring& session_id, qel::kx::interface_base* info);
    bool InsertMessage(const std::shared_ptr<qel::talkpane::packet_base>& packet, bool own, bool second,
                       int third, bool window_active, int last);
    bool InsertTipsMessage(const std::shared_ptr<qel::talkpane::packet_base>& packet,
                           const std::wstring& text, int kind, int fourth, int last);
    bool LocateMessage(const std::wstring& msg_id);
    CBubbleItem* FindMessageItem(const std::wstring& msg_id) const;
    void RemoveMessage(const std::wstring& msg_id);
    void OnRevokeMessage(const std::wstring& msg_id, const std::wstring& session_id);
    void Reset();
    void EndLoad();
    void OnReachedEnd();
    void UpdateMemberName(const std::wstring& user_id, const std::wstring& name);
    void UpdateMemberFace(const std::wstring& user_id, const std::wstring& path);
    void ShowSessionListUpdate(const std::shared_ptr<void>& update);
    void ClearMessages();
    void HighlightMessage(const std::wstring& msg_id);
    int ScrollPos() const;
    int ScrollRange() const;
    // The item lies inside the view's visible rectangle.
    bool IsItemVisible(const CBubbleItem* item) const;

    int32_t chat_type() const { return chat_type_; }
    const std::wstring& session_id() const { return session_id_; }
    // True while the view shows the conversation's latest messages.
    bool live = true;
    // Record loading (a request for the records around a mentioned message).
    bool loading = false;
    bool load_forward = true;
    std::wstring locate_msg_id;
    int64_t request_id = 0;

    // Every call the view took, as "Name(arguments)".
    const std::vector<std::wstring>& calls() const { return calls_; }

private:
    void record(const std::wstring& call);
    int32_t chat_type_ = 0;
    std::wstring session_id_;
    std::vector<std::wstring> calls_;
};

}  // namespace UiLib::RichUI
