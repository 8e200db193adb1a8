#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "uilib/event_center.h"
#include "uilib/window_impl_base.h"

namespace ferlo {

// The window that rings when the user is invited to a video meeting: topmost at the right edge of
// the screen, it slides in, rings for up to 60 s and lets the user join, decline or silence it.
// At most one exists; the process-wide pointer is cleared only when the object is gone.
class dlg_dock : public UiLib::WindowImplBase {
public:
    static constexpr int width = 340;
    static constexpr int height = 110;
    static constexpr int right_margin = 16;
    static constexpr UiLib::UINT_PTR slide_timer_id = 105;
    static constexpr UiLib::UINT_PTR timeout_timer_id = 106;
    static constexpr UiLib::UINT timeout_ms = 60000;

    static dlg_dock* current();
    static dlg_dock* get_instance();
    void set_invitation(const std::wstring& inviter, const std::wstring& url, int32_t video_type,
                        int32_t video_id, int32_t ent_id);
    void create_docked();

    // The left edge the window slides to: left of the taskbar when it is docked at the right.
    static int target_left();
    // The top of the window: a little above a third of the screen's height, never above 0.
    static int docked_top();

    UiLib::LPCTSTR GetWindowClassName() const override { return L"dlg_dock"; }
    void InitWindow() override;
    void OnClick(UiLib::TNotifyUI& msg) override;
    const MessageMap* GetMessageMap() const override;
    UiLib::LRESULT MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                  bool& bHandled) override;
    void OnFinalMessage(UiLib::HWND hWnd) override;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"main\\dlg_dock.xml"; }

private:
    dlg_dock() = default;
    ~dlg_dock() override;
    void on_window_init(UiLib::TNotifyUI& msg);
    void slide();
    void join();
    void decline();
    void answer(int32_t op_code);
    void set_speaker(bool muted);
    void set_face(const std::wstring& file);
    void remove_events();

    std::wstring inviter_;
    std::wstring url_;
    int32_t video_type_ = 0;
    int32_t video_id_ = 0;
    int32_t ent_id_ = 0;
    int left_ = 0;
    int top_ = 0;
    std::unique_ptr<UiLib::EventHandler> on_face_;
    std::unique_ptr<UiLib::EventHandler> on_answered_;
};

}  // namespace ferlo
