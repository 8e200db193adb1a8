#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ferlo_host/tray_msg_info.h"
#include "ferlo_host/tray_services.h"
#include "uilib/event_center.h"
#include "uilib/window_impl_base.h"

namespace UiLib {
class CListUI;
}

namespace ferlo {

// Where the tray list goes beside the taskbar (screen width W and height H, anchor x, list size
// w x h); later rules override earlier ones.
UiLib::POINT tray_list_place(const UiLib::RECT& taskbar, int screen_width, int screen_height, int anchor_x,
                             int width, int height);

// The small topmost pop-up of the tray icon: one entry per conversation or notice type with
// unread items, newest first, with the new-message sound and its reminder.
class dlg_tray_msg_list : public UiLib::WindowImplBase {
public:
    dlg_tray_msg_list();
    ~dlg_tray_msg_list() override;

    UiLib::LPCTSTR GetWindowClassName() const override { return L"tray_msg_list"; }
    void InitWindow() override;
    void OnFinalMessage(UiLib::HWND hWnd) override;
    void OnClick(UiLib::TNotifyUI& msg) override;
    const MessageMap* GetMessageMap() const override;
    UiLib::LRESULT MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                  bool& bHandled) override;

    void show_list(bool show);
    void refresh_and_place();
    std::shared_ptr<tray_msg_info> first_visible_entry() const;
    int visible_count() const;
    bool is_cursor_inside() const;
    void open_first();
    void set_remind(bool on);
    void set_anchor_point(UiLib::POINT point) { anchor_point_ = point; }

    void push_im_msg(int32_t chat_type, const std::wstring& session_id, const std::wstring& content,
                     int32_t unread_count, bool is_send, int64_t time, bool at_me, bool has_uid_tokens,
                     const std::wstring& sender_id, int64_t recall_time);
    void push_sys_msg(const std::wstring& code, const std::wstring& content, int32_t count, int64_t time);
    void push_busi_notice(const tray_type_show& show);
    void push_busi_notice(const std::wstring& code, const std::wstring& name, const std::wstring& content,
                          int64_t time);
    void remove_entry(int32_t type, const std::wstring& id);
    void pop_all_msg(bool is_execute);
    int cal_dlg_height(int count);

    const std::deque<std::shared_ptr<tray_msg_info>>& entries() const { return entries_; }
    UiLib::CListUI* rows() const { return list_; }
    static constexpr UiLib::UINT_PTR remind_timer_id = 4016;
    static constexpr int list_width = 260;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"main/list_tray.xml"; }

private:
    void on_item_select(UiLib::TNotifyUI& msg);
    void open_entry(const tray_msg_info& entry);
    void open_and_remove(const std::shared_ptr<tray_msg_info>& entry);
    void fill_display(tray_msg_info& entry);
    void play_and_rearm();
    void play_sound();
    void update_alarm_button();
    void load_unread_biz_msg();
    void on_notice_event(const std::wstring& code, bool business);
    void set_entry_icons(int32_t type, const std::wstring& id, const std::wstring& path);
    void register_events();
    void remove_events();
    void listen(UiLib::EventCenter& centre, UiLib::UINT id, std::function<void(UiLib::EventArgs&)> handler);
    std::shared_ptr<tray_msg_info> find(int32_t type, const std::wstring& id) const;
    void move_to_front(const std::shared_ptr<tray_msg_info>& entry);

    struct registration {
        UiLib::EventCenter* centre;
        UiLib::UINT id;
        std::unique_ptr<UiLib::EventHandler> handler;
    };
    std::vector<registration> events_;
    std::deque<std::shared_ptr<tray_msg_info>> entries_;
    UiLib::CControlUI* title_ = nullptr;
    UiLib::CControlUI* bottom_ = nullptr;
    UiLib::CListUI* list_ = nullptr;
    UiLib::CControlUI* alarm_button_ = nullptr;
    UiLib::POINT anchor_point_{};
    bool remind_on_ = false;
};

}  // namespace ferlo
