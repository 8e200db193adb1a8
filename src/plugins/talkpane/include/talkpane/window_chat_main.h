#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "uilib/event_center.h"
#include "uilib/list.h"
#include "uilib/virtual_window.h"
#include "uilib/window_impl_base.h"

namespace UiLib {
class CContainerUI;
class CTabLayoutUI;
}  // namespace UiLib

namespace qel::talkpane {

class frame_chat;
class packet_base;
class listitem_user_merger;
class CListChatUI;
class CHeadButtonUI;

// The one top-level chat window (layout "talkpane/window_chat_main.xml"): every open conversation
// is a frame_chat page of "tab_chat_window"; while more than one is open the column
// "HLayoutUsers" lists them ("listMergerUsers"). A process-wide object made by instance(); the
// toolkit window is made by the first OpenChat. UI thread only.
class window_chat_main : public UiLib::WindowImplBase, public UiLib::VirtualWindowBase {
public:
    // The window object, made when missing (without its toolkit window).
    static window_chat_main& instance();
    // The object when it exists, else null.
    static window_chat_main* existing();
    // The conversation of (chat type, session id) is open; makes no object.
    static bool is_open(int32_t chat_type, const std::wstring& session_id);

    ~window_chat_main() override;

    // Opens (or selects) a conversation. kind: the content tab shown; first_text: the history
    // search key (kind 1) or the web panel's page address (kinds 3-6); second_text: a draft for
    // an empty input box. Empty on failure and for a single chat with oneself.
    std::shared_ptr<frame_chat> OpenChat(int32_t chat_type, const std::wstring& session_id, int32_t kind,
                                         const std::wstring& first_text, const std::wstring& second_text);
    bool open_with_transfer(int32_t chat_type, const std::wstring& session_id,
                            const std::shared_ptr<packet_base>& packet, int32_t first_value,
                            int32_t second_value);
    std::shared_ptr<frame_chat> find_frame(int32_t chat_type, const std::wstring& session_id) const;
    bool forward_session_update(int32_t chat_type, const std::wstring& session_id,
                                const std::wstring& sender_id, const std::shared_ptr<void>& update);
    // With the questions (unsent text, running transfers); false when the user keeps it.
    bool close_frame(frame_chat* frame);
    // Without questions. While a modal loop runs the frame is released, and an emptied window
    // closed, only once the loops returned (uilib/modal_loop.h).
    bool remove_frame(frame_chat* frame);
    // Closes every conversation, stopping at the first one the user keeps; then the window (inside
    // a modal loop: removes every frame, and the window goes after the loops).
    void close_all();
    std::shared_ptr<frame_chat> current_frame() const;
    void set_window_icon(const std::wstring& path);
    void update_layout();
    void move_to_top(frame_chat* frame);
    // The toolkit window exists and is the active (foreground) window.
    bool is_foreground() const;
    bool is_maximized() const;
    const std::list<std::shared_ptr<frame_chat>>& frames() const { return frames_; }
    UiLib::CListUI* merged_list() const { return list_users_; }
    listitem_user_merger* entry_of(const frame_chat* frame) const;

    // Fields the frames change before calling update_layout.
    bool side_widening_wanted = false;
    int32_t side_width = 0;
    int32_t open_expand_panels = 0;
    // Check states of menu items the frames' menus remember.
    std::map<std::wstring, bool> menu_check_states;

    // The window's own event registry (window events between the window, its frames and the
    // file-transfer items).
    UiLib::EventCenter& window_event_center() { return window_events_; }
    bool SendEvent(UiLib::UINT id, UiLib::WPARAM wParam, UiLib::LPARAM lParam, void* payload) {
        return window_events_.SendEvent(id, wParam, lParam, payload);
    }
    void RegisterEvent(UiLib::UINT id, UiLib::EventHandler* handler) {
        window_events_.RegisterEvent(id, handler);
    }
    void RemoveEvent(UiLib::UINT id, UiLib::EventHandler* handler) {
        window_events_.RemoveEvent(id, handler);
    }

    // Flashes the taskbar entry until the window is activated.
    void flash_taskbar();
    // The click handling of the window's own buttons (the frames pass minimise, maximise and
    // restore on).
    void OnClick(UiLib::TNotifyUI& msg) override;
    // Runs `work` after the current message, while this window still lives.
    void post_to_window(std::function<void(window_chat_main&)> work);

protected:
    window_chat_main();

    UiLib::LPCTSTR GetWindowClassName() const override;
    const MessageMap* GetMessageMap() const override;
    UiLib::LRESULT HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) override;
    void OnFinalMessage(UiLib::HWND hwnd) override;
    void InitWindow() override;
    UiLib::CDuiString GetSkinFile() override;
    UiLib::LRESULT MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                  bool& bHandled) override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR pstrClass) override;

    UiLib::LRESULT OnSysCommand(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam, bool& bHandled);
    void OnMouseMove();
    void OnIgnore(UiLib::TNotifyUI& msg);
    void OnItemSelect(UiLib::TNotifyUI& msg);
    void OnCloseCommand();
    void OnEventRecvMsg(UiLib::EventArgs& args);
    void OnCapture(UiLib::EventArgs& args);
    void build_close_queue(frame_chat* current);
    // Steps 1 and 2 of a close-all: false when the user kept a conversation.
    bool work_close_queue();
    bool confirm_transfer_close(frame_chat* frame);
    int count_transfers(frame_chat* frame);
    // Five rounds of eight small moves, one every 20 ms (timer 8358).
    void shake();
    void shake_step();
    // A frame's sent window shake shakes the window too.
    friend class frame_chat;
    void select_entry_at(int x, int y);
    // Pictures go into the current input box; the other files are the file transfer's.
    void drop_files(const std::list<std::wstring>& paths);

private:
    void RegisterEvents();
    void RemoveEvents();
    void select_frame(const frame_chat* frame);
    // Close(8) once no modal loop runs and still no conversation is open.
    void close_when_empty();

    UiLib::EventCenter window_events_;
    std::list<std::shared_ptr<frame_chat>> frames_;
    std::list<frame_chat*> pending_top_moves_;
    bool merged_list_shown_ = false;
    bool side_widening_shown_ = false;
    // The widths the window really grew by for the merged list and for an expand panel (less
    // than asked when the screen or a maximised window left no room): all that their hiding
    // takes back.
    int32_t column_width_added_ = 0;
    int32_t side_width_added_ = 0;
    bool capture_started_active_ = false;
    int32_t drag_x_ = 0;
    int32_t drag_y_ = 0;
    std::list<std::shared_ptr<frame_chat>> close_queue_;
    UiLib::CTabLayoutUI* tab_chat_window_ = nullptr;
    UiLib::CContainerUI* layout_users_ = nullptr;
    UiLib::CListUI* list_users_ = nullptr;
    int base_min_width_ = -1;
    UiLib::RECT shake_origin_{};
    int shake_step_ = 0;
    void* window_icon_ = nullptr;

    UiLib::EventHandler on_recv_msg_;
    UiLib::EventHandler on_drop_files_;
    UiLib::EventHandler on_drag_over_;
    UiLib::EventHandler on_drag_leave_;
    UiLib::EventHandler on_capture_;
    UiLib::EventHandler on_disconnected_;
};

// An entry of the merged list (layout "talkpane/listitem_user_merger.xml"): head image, name,
// unread badge and close button of one conversation.
class listitem_user_merger : public UiLib::CListContainerElementUI {
public:
    explicit listitem_user_merger(std::shared_ptr<frame_chat> frame);
    ~listitem_user_merger() override;

    void DoInit() override;
    void DoEvent(UiLib::TEventUI& event) override;
    bool Select(bool select = true) override;

    const std::shared_ptr<frame_chat>& frame() const { return frame_; }
    int32_t unread() const { return unread_; }
    void set_unread(int32_t unread) { unread_ = unread; }
    UiLib::CControlUI* page() const { return page_; }
    void set_page(UiLib::CControlUI* page) { page_ = page; }
    UiLib::CLabelUI* badge() const { return lab_new_msg_; }

    void UpdateBadge();
    void UpdateName();
    void SetHeadImage(const std::wstring& path);
    void RefreshHeadImage();
    void OnEventNewMsg(UiLib::EventArgs& args);

private:
    std::shared_ptr<frame_chat> frame_;
    int32_t unread_ = 0;
    UiLib::CControlUI* root_ = nullptr;
    CHeadButtonUI* btn_head_ = nullptr;
    UiLib::CLabelUI* lab_name_ = nullptr;
    UiLib::CLabelUI* lab_new_msg_ = nullptr;
    UiLib::CButtonUI* btn_close_ = nullptr;
    UiLib::CControlUI* page_ = nullptr;

    UiLib::EventHandler on_new_msg_;
    UiLib::EventHandler on_sum_unread_;
    UiLib::EventHandler on_item_update_;
    UiLib::EventHandler on_face_changed_;
    UiLib::EventHandler on_status_update_;
    UiLib::EventHandler on_disconnected_;
    UiLib::EventHandler on_badge_reset_;
};

}  // namespace qel::talkpane
