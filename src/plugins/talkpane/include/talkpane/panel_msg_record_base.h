#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "uilib/event_center.h"
#include "uilib/virtual_window.h"

namespace UiLib {
class CButtonUI;
class CComboUI;
class CControlUI;
class CEditUI;
class COptionUI;
class CTabLayoutUI;
}  // namespace UiLib

namespace qel::kx {
class interface_base;
}  // namespace qel::kx

namespace parlo::types {
struct MessageItem;
}  // namespace parlo::types

namespace UiLib::RichUI {
class CBubbleChatCtl;
}  // namespace UiLib::RichUI

namespace qel::talkpane {

using history_view = UiLib::RichUI::CBubbleChatCtl;
class panel_msg_record;

// The common machinery of the two history tabs: their controls, the three views (history,
// search results, context of a found message), the display modes, the paging buttons, the search
// box and the date filter. The variants decide the queries and how results are shown. UI thread.
class panel_msg_record_base : public UiLib::IVirtualWindow {
public:
    static constexpr uint32_t page_size = 20;
    enum mode_value { mode_history = 1, mode_search = 2, mode_context = 3 };
    enum page_value {
        page_none = 0,
        page_first_action = 1,
        page_previous_action = 2,
        page_next_action = 3,
        page_last_action = 4
    };

    panel_msg_record_base(int32_t chat_type, std::wstring session_id, kx::interface_base* info, bool server);
    ~panel_msg_record_base() override;

    const MessageMap* GetMessageMap() const override;
    void DoInitVirtualWnd() override;

    virtual void run_search() {}
    virtual void do_reload() {}
    virtual void refresh() {}
    virtual void locate_message(const std::wstring&) {}
    virtual void go_back();
    virtual void load_session(int32_t chat_type, const std::wstring& session_id, kx::interface_base* info);
    virtual void clear_view() {}
    virtual void set_mode(int mode);
    virtual void show_no_result();
    virtual void search(const std::wstring&) {}
    virtual void OnClick(UiLib::TNotifyUI& msg);
    virtual void OnSelectChanged(UiLib::TNotifyUI& msg);
    virtual void OnVisible(UiLib::TNotifyUI&) {}
    virtual void OnReturn(UiLib::TNotifyUI& msg);
    void submit_search();
    virtual void register_events();
    virtual void remove_events();
    virtual void OnCheckAroundMsg(const std::wstring& msg_id);
    virtual void page_first();
    virtual void page_previous();
    virtual void page_next();
    virtual void page_last();
    panel_msg_record* host_panel() const;
    // The lower time bound of a new server search by the date filter (microseconds; 0 = none).
    uint64_t date_filter_start() const;
    void step_back();

    // The view of the current mode (the history view for modes other than 2 and 3).
    history_view* current_view() const;
    history_view* view_of(int mode) const;
    int mode() const { return mode_; }
    int page_action() const { return page_action_; }
    uint64_t oldest_time() const { return oldest_time_; }
    uint64_t newest_time() const { return newest_time_; }
    const std::wstring& session_id() const { return session_id_; }
    // A control of this tab by name (null before initialisation).
    UiLib::CControlUI* control(const wchar_t* name) const;

protected:
    // After a result: n is the result's count when more exist, else 0.
    void update_paging(uint32_t n);
    void enable_paging(bool enabled);
    std::wstring search_text() const;
    // 2 for tribe chats, 1 otherwise; the decimal number of the session id.
    uint32_t session_type() const;
    uint32_t session_number() const;

    kx::interface_base* info_ = nullptr;
    std::wstring session_id_;
    int32_t chat_type_ = 0;
    bool first_show_pending_ = true;
    const bool server_;
    int mode_ = mode_history;
    uint64_t oldest_time_ = 0;
    uint64_t newest_time_ = 0;
    int page_action_ = page_none;
    std::wstring locate_id_;

private:
    void on_text_changed(UiLib::TNotifyUI& msg);
    void on_contact_info_changed(UiLib::EventArgs& args);
    void on_face_changed(UiLib::EventArgs& args, bool own);
    void set_info(kx::interface_base* info);

    UiLib::CTabLayoutUI* tab_panel_cef_ = nullptr;
    UiLib::CControlUI* layout_search_ = nullptr;
    UiLib::CComboUI* combo_date_ = nullptr;
    UiLib::CEditUI* edit_search_ = nullptr;
    UiLib::COptionUI* opt_search_ = nullptr;
    UiLib::CControlUI* btn_refresh_ = nullptr;
    UiLib::CControlUI* btn_reback_ = nullptr;
    UiLib::CControlUI* btn_clear_search_ = nullptr;
    std::vector<UiLib::CControlUI*> paging_;
    // Made with the tab (history) or on first entry into their mode; the window deletes them
    // once they are placed, so the tab keeps them only until then.
    history_view* views_[3] = {};
    bool placed_[3] = {};
    UiLib::EventHandler on_contact_info_;
    UiLib::EventHandler on_user_face_;
    UiLib::EventHandler on_my_face_;
    bool registered_ = false;
};

}  // namespace qel::talkpane
