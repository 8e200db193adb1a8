#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "uilib/event_center.h"
#include "uilib/window_impl_base.h"

namespace qel::data {
class IBizNoticeInfo;
}
namespace UiLib {
class CControlUI;
}

namespace ferlo {

// The pop-up that slides up at the bottom right of the primary screen's work area when a business
// notice arrives, shows it for 10 s after its last fill and opens its type in the message centre.
// At most one exists; the slide is a window timer, so it ends with the window.
class dlg_busi_notice : public UiLib::WindowImplBase {
public:
    static constexpr int width = 304;
    static constexpr int height = 171;
    static constexpr UiLib::UINT_PTR close_timer_id = 500;
    static constexpr UiLib::UINT close_after_ms = 10000;
    // The slide starts 200 ms after the window was made and moves every 10 ms.
    static constexpr UiLib::UINT_PTR slide_start_timer_id = 501;
    static constexpr UiLib::UINT_PTR slide_step_timer_id = 502;

    // The current pop-up, or a new one (not yet a window) that becomes current.
    static dlg_busi_notice* get_instance();
    // The current pop-up or none.
    static dlg_busi_notice* current();
    // Keeps a copy of the notice; when no copy can be made the previous one stays.
    void set_notice(qel::data::IBizNoticeInfo* notice);
    // Creates, fills, places and slides in the window; an existing window is refilled only.
    void show_notice();

    UiLib::LPCTSTR GetWindowClassName() const override { return L"dlg_busi_notice"; }
    void InitWindow() override;
    void OnClick(UiLib::TNotifyUI& msg) override;
    const MessageMap* GetMessageMap() const override;
    UiLib::LRESULT MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                  bool& bHandled) override;
    void OnFinalMessage(UiLib::HWND hWnd) override;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"main\\dlg_busi_notice.xml"; }

private:
    dlg_busi_notice() = default;
    ~dlg_busi_notice() override;
    void fill();
    void start_slide();
    void slide_step();
    void close_notice();
    void on_type_read(UiLib::EventArgs& args);
    void look_over();
    UiLib::CControlUI* part(const wchar_t* name);

    qel::data::IBizNoticeInfo* notice_ = nullptr;
    bool created_ = false;
    int slide_top_ = 0;
    int slide_step_ = 0;
    int slide_target_ = 0;
    std::unique_ptr<UiLib::EventHandler> on_read_;
};

// "HH:MM" for a time of today, else "MM-DD HH:MM" (seconds since 1970, local time); `now` is the
// reference day.
std::wstring format_relative_time(int64_t seconds, int64_t now);

}  // namespace ferlo
