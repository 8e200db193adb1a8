#pragma once

#include <memory>
#include <string>

#include "uilib/event_center.h"
#include "uilib/window_impl_base.h"

namespace UiLib {
class CControlUI;
class CRichEditUI;
}  // namespace UiLib

namespace ferlo {

// The modal window of a first login in which the user sets a nickname. The service's answer
// comes back as an event: success closes the window and opens the head-image editor over the
// window's parent, failure shows the service's text.
class dlg_modify_nickname : public UiLib::WindowImplBase {
public:
    static constexpr UiLib::DWORD window_style = 0x96C80000;

    // `parent` is the window the head-image editor opens over after a success.
    explicit dlg_modify_nickname(UiLib::CWindowWnd* parent) : parent_(parent) {}
    ~dlg_modify_nickname() override;

    UiLib::LPCTSTR GetWindowClassName() const override { return L"dlg_modify_nickname"; }
    void InitWindow() override;
    void OnClick(UiLib::TNotifyUI& msg) override;
    const MessageMap* GetMessageMap() const override;
    void OnFinalMessage(UiLib::HWND hWnd) override;

    // The window while one is open (at most one: it is modal), for the code that drives it.
    static dlg_modify_nickname* open_window();

    enum class look { editing, sending, error };
    look state() const { return state_; }

protected:
    UiLib::CDuiString GetSkinFile() override { return L"main\\dlg_modify_nickname.xml"; }

private:
    void on_text_changed(UiLib::TNotifyUI& msg);
    void commit(const std::wstring& nickname);
    void set_look(look state);
    void on_edited();
    void on_edit_failed(UiLib::EventArgs& args);
    void remove_events();

    UiLib::CRichEditUI* edit_nick_name_ = nullptr;
    UiLib::CControlUI* error_note_ = nullptr;
    UiLib::CControlUI* gif_loading_ = nullptr;
    UiLib::CControlUI* btn_next_ = nullptr;
    UiLib::CWindowWnd* const parent_;
    look state_ = look::editing;
    std::unique_ptr<UiLib::EventHandler> on_success_;
    std::unique_ptr<UiLib::EventHandler> on_failure_;
};

}  // namespace ferlo
