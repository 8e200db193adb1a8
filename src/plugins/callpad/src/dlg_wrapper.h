#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dlg_left_panel.h"
#include "phone_panels.h"
#include "dlg_right_panel.h"
#include "uilib/event_center.h"
#include "uilib/virtual_window.h"
#include "uilib/window_impl_base.h"
#include "settings_windows.h"
#include "video_manager.h"
#include "video_windows.h"

namespace qel::callpad {

class callpad_plugin;
class session_info;
class session_manager;

// The phone window: the call list on the left, the page panel on the right (dial pad, voice call
// page, record page, user information page) or the video view, its timers, the docks on
// deactivation, the close confirmation, and the call flows (dial, ring, connect, end, hang up).
// One at a time, made by the plug-in object; it deletes itself with its final message.
class dlg_wrapper : public UiLib::WindowImplBase, public UiLib::VirtualWindowBase {
public:
    // Pop-up with caption, system menu and minimise box, visible, clipping.
    static constexpr UiLib::DWORD window_style = 0x96CA0000;
    static constexpr UiLib::UINT_PTR voice_timer_id = 100;
    static constexpr UiLib::UINT_PTR video_timer_id = 101;
    static constexpr UiLib::UINT_PTR ring_back_timer_id = 106;
    static constexpr int max_voice_calls = 3;
    // A received volume above this means the far side's own tone is heard.
    static constexpr double ring_back_volume = 60;

    explicit dlg_wrapper(callpad_plugin& plugin);

    UiLib::LPCTSTR GetWindowClassName() const override { return L"callpad_phone"; }
    void InitWindow() override;
    void OnClick(UiLib::TNotifyUI& msg) override;
    const MessageMap* GetMessageMap() const override;
    UiLib::LRESULT HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) override;
    void OnFinalMessage(UiLib::HWND hWnd) override;

    void switch_page(int page);
    int current_page() const { return page_; }
    void open_settings_page(int index);
    void show_left_panel(bool show);

    // The call flows.
    void on_voice_call(const std::wstring& number);
    void on_video_call(const std::wstring& number);
    void voice_call(const std::wstring& number);
    void video_call(const std::wstring& number);
    void on_incoming_voice(const std::wstring& number);
    void on_voice_auto_pickup(const std::wstring& number);
    void on_voice_connected(const std::wstring& number);
    void on_video_connected(const std::wstring& number);
    void on_voice_end(const std::wstring& number);
    void on_video_end(const std::wstring& number, uint32_t line);
    void hangup_voice(const std::wstring& number);
    void hangup_video(const std::wstring& number);
    void on_ev_voip_offline();

    // The video window: no window of its own but the place where the video call's pictures go,
    // the client area less the caption and status bar above, the toolbar below and the call list
    // when it shows.
    video_rect dlg_video();
    dlg_video_status* video_status() { return video_status_.get(); }
    dlg_video_peer_info* video_peer() { return video_peer_.get(); }
    dlg_setting* settings() { return settings_.get(); }
    dlg_audio_setting* audio_settings() { return audio_settings_.get(); }
    dlg_camera_setting* camera_settings() { return camera_settings_.get(); }
    dlg_video_toolbar* video_toolbar() { return video_toolbar_.get(); }
    split_video* video_split() { return video_split_.get(); }
    dlg_right_panel* right_panel() { return right_.get(); }
    dlg_left_panel* left_panel() { return left_.get(); }
    UiLib::CPaintManagerUI& manager() { return m_PaintManager; }

protected:
    UiLib::CDuiString GetSkinFile() override { return L"callpad/callpad.xml"; }

private:
    ~dlg_wrapper() override;
    using flow = void (dlg_wrapper::*)(const std::wstring&);
    void register_events();
    void unregister_events();
    void bind_number(int32_t id, flow handler);
    void ensure_right_panel(int page);
    void on_timer(UiLib::UINT_PTR id);
    bool close_with_calls();
    void show_docks(bool show);
    void message(const wchar_t* key);
    void on_show_dial_pad();
    void on_select_page(const std::wstring& name);
    void on_show_entry(uintptr_t kind, intptr_t entry);
    void show_settings(bool show);
    void fill_dock(const session_info& session, const wchar_t* title, bool face_when_empty);
    session_info* show_incoming_voice(session_manager& manager, const std::wstring& number, bool overlay);
    session_manager* dial_target(const std::wstring& number, std::wstring& key);
    // How a call ended: what of the ending the window runs depends on it alone.
    enum class call_end {
        hung_up,         // by the user (window, dock, toolbar, close confirmation, line lost)
        by_peer,         // the far side or the network; the SIP side marked it ended
        window_closing,  // the window's final message: records and lines, no views
    };
    // The one ending of a call: `line` is the line of a call whose session has gone already (a
    // video call the peer ended), else its session's.
    void end_call(std::wstring number, bool video, call_end how, uint32_t line = 0);
    void end_last_voice_call(const session_info& session);
    // The video view's status bar and toolbar for a video call, and their removal.
    void open_video_view(const session_info& session, int button_page);
    void close_video_view();
    // The split toggle shows while the cursor is in its hot zone at the video's left edge.
    void on_video_mouse_move();
    void show_split_button(bool show);
    // An outgoing call without its dial answered, or an incoming one never taken.
    static void mark_ended(session_info& session);
    static session_info* first_active(const session_manager& manager);
    session_manager* sessions() const;
    std::wstring text(const wchar_t* key) const;
    bool conference(const std::wstring& number) const;
    call_party party_of(const session_info& session) const;

    callpad_plugin& plugin_;
    std::unique_ptr<dlg_left_panel> left_;
    std::unique_ptr<dlg_right_panel> right_;
    std::unique_ptr<dlg_video_status> video_status_;
    std::unique_ptr<dlg_video_toolbar> video_toolbar_;
    std::unique_ptr<split_video> video_split_;
    std::unique_ptr<dlg_video_peer_info> video_peer_;
    // The audio page lives inside the settings page: it goes first.
    std::unique_ptr<dlg_setting> settings_;
    std::unique_ptr<dlg_audio_setting> audio_settings_;
    std::unique_ptr<dlg_camera_setting> camera_settings_;
    dlg_camera_setting* camera_page_ = nullptr;
    std::vector<std::pair<int32_t, std::unique_ptr<UiLib::EventHandler>>> handlers_;
    UiLib::CControlUI* settings_option_ = nullptr;
    // Found once: a lookup by name walks every control of the window at each page switch.
    UiLib::CControlUI* video_view_ = nullptr;
    int page_ = 0;
    bool video_full_width_ = true;
    bool skip_next_deactivation_ = true;
};

}  // namespace qel::callpad
