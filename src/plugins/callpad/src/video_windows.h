#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "uilib/dialog_builder.h"
#include "uilib/menu_keeper.h"
#include "uilib/virtual_window.h"

namespace qel::callpad {

class callpad_plugin;

// Opens the video call's statistics window over the phone window (modal).
void open_line_info(callpad_plugin& plugin, UiLib::HWND phone_window);

// The video call's status bar, a page of the phone window over the top of the video: the peer's
// name, the duration and the signal picture.
class dlg_video_status : public UiLib::IVirtualWindow {
public:
    explicit dlg_video_status(callpad_plugin& plugin) : plugin_(plugin) {}
    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override { return L"callpad/dlg_video_status.xml"; }

    void set_call_handle(uint32_t line) { line_ = int64_t(line); }
    void set_name(const std::wstring& name);
    // The duration with its hours always shown.
    void set_duration(int64_t seconds);
    // 0 to 5 show "callpad/video/signalN.png"; any other level changes nothing.
    void set_signal(int level);
    int signal() const { return signal_; }

private:
    void on_click(UiLib::TNotifyUI& msg);

    callpad_plugin& plugin_;
    int64_t line_ = -1;
    int signal_ = -1;
};

// The video call's buttons, a page of the phone window under the video: one button page per
// call state (0 calling out, 1 ringing in, 2 talking), muting, the speaker's volume pop-up,
// layout, full screen, the resolution menu and hanging up, for the call of its number.
class dlg_video_toolbar : public UiLib::IVirtualWindow,
                          public UiLib::IDialogBuilderCallback,
                          public UiLib::IMenuEventCallback {
public:
    static constexpr UiLib::DWORD current_item_colour = 0xff3195de;

    explicit dlg_video_toolbar(callpad_plugin& plugin) : plugin_(plugin) {}
    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override { return L"callpad/dlg_video_toolbar.xml"; }
    void DoInitVirtualWnd() override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR pstrClass) override;

    void set_number(const std::wstring& number) { number_ = number; }
    void select_button_page(int page);
    // A resolution item of the menu (the preset's index) chosen: the button's text and the
    // session manager's picture size.
    void choose_resolution(const std::wstring& item);
    const std::wstring& resolution_item() const { return resolution_item_; }
    const std::wstring& screen_item() const { return screen_item_; }
    UiLib::CMenuWnd* open_menu() const { return menu_keeper_.GetOpenMenu(); }

    void OnMenuItemInit(UiLib::CMenuElementUI* element) override;
    void OnMenuItemClick(UiLib::LPCTSTR name) override;

private:
    void on_click(UiLib::TNotifyUI& msg);
    void on_speaker_hot(UiLib::TNotifyUI& msg);
    void mute_speaker(bool mute);
    void swap(const wchar_t* hide, const wchar_t* show);
    void popup_resolution_menu();

    callpad_plugin& plugin_;
    std::wstring number_;
    std::wstring resolution_item_ = L"menu_resolution_hd";
    std::wstring screen_item_;
    // Expires with the toolbar (the call's end): a volume pop-up still open then mutes nothing here.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
    // Last: its open menu stops calling this object before anything else of it goes.
    UiLib::CMenuKeeper menu_keeper_{*this};
};

// The peer's card over the video area while the call is not connected: face and name.
class dlg_video_peer_info : public UiLib::IVirtualWindow {
public:
    UiLib::CDuiString GetSkinFile() override { return L"callpad/dlg_video_peer_info.xml"; }
    // An empty path keeps the skin's face; a path that could add attributes to the image text
    // gives the default face.
    void set_face(const std::wstring& path);
    void set_name(const std::wstring& name);
};

// The toggle at the video's left edge that hides or shows the call list (23946). It hides itself
// after each click; the phone window shows it while the cursor is in its hot zone.
class split_video : public UiLib::IVirtualWindow {
public:
    explicit split_video(callpad_plugin& plugin) : plugin_(plugin) {}
    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override { return L"callpad/split_video.xml"; }
    void show(bool shown);
    bool shown() const { return GetRoot() && GetRoot()->IsVisible(); }

private:
    void on_click(UiLib::TNotifyUI& msg);

    callpad_plugin& plugin_;
};

}  // namespace qel::callpad
