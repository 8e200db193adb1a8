#pragma once

#include <string>

#include "uilib/event_center.h"
#include "uilib/window_impl_base.h"

namespace qel::callpad {

class callpad_plugin;

// The small top-most window of one call: who calls or is called, the kind and state of the call,
// the face, answer, reject or hang up, and the microphone and speaker mute. Made by the dock
// manager, one per normalised number; it deletes itself when its window is gone.
class dlg_dock : public UiLib::WindowImplBase {
public:
    static constexpr UiLib::UINT_PTR slide_timer_id = 105;
    static constexpr UiLib::UINT slide_period_ms = 20;

    explicit dlg_dock(callpad_plugin& plugin) : plugin_(plugin) {}

    void set_number(const std::wstring& number);
    void set_name(const std::wstring& name);
    void set_user_id(const std::wstring& user_id) { user_id_ = user_id; }
    void set_face(const std::wstring& path);
    void set_title(const std::wstring& title);
    void set_overlay(bool voice, bool show);
    void select_buttons(int index);
    void start_slide_in();
    void set_start_x(int x) { start_x_ = x; }
    void set_y(int y) { y_ = y; }
    const std::wstring& key_number() const { return key_number_; }
    int current_x() const { return current_x_; }

    UiLib::LPCTSTR GetWindowClassName() const override { return L"callpad_dock"; }
    void InitWindow() override;
    void OnClick(UiLib::TNotifyUI& msg) override;
    const MessageMap* GetMessageMap() const override;
    UiLib::LRESULT MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                  bool& bHandled) override;
    void OnFinalMessage(UiLib::HWND hWnd) override;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"callpad/dlg_dock.xml"; }

private:
    ~dlg_dock() override;
    void on_window_init(UiLib::TNotifyUI& msg);
    void hang_up_request();
    void answer();
    void bring_window_to_front();
    void slide();
    void swap(const wchar_t* hide, const wchar_t* show);
    UiLib::CControlUI* control(const wchar_t* name) { return m_PaintManager.FindControl(name); }
    bool conference() const;

    callpad_plugin& plugin_;
    std::wstring number_;
    std::wstring key_number_;
    std::wstring user_id_;
    int current_x_ = 0;
    int start_x_ = 0;
    int y_ = 0;
    UiLib::EventHandler on_face_;
};

}  // namespace qel::callpad
