#pragma once

#include <cstdint>
#include <string>
#include <uilib/event_center.h>
#include <uilib/window_impl_base.h>

#include "conf_windows.h"
#include "dlg_wrapper.h"

namespace qel::meetroom {

// The topmost tool window in the screen's corner announcing an invitation: the caller's name and
// the shared camera's snapshot (fetched in the background, cached by the URL's digest); accept
// opens or reuses the conference window of the caller's pair and enters the room, refuse
// declines. While it shows a call, or while the user is in a room, other invitations are answered
// busy. One per process; it ends with its window.
class DlgCallinDock final : public UiLib::WindowImplBase {
public:
    // The dock, made (and created hidden in its place) when there is none.
    static DlgCallinDock* Instance(const conf_window_services& services);
    static DlgCallinDock* Current();

    void ShowCallin(const meeting_call& call);

    const meeting_call& call() const { return call_; }
    UiLib::LPCTSTR GetWindowClassName() const override { return L"DlgCallinDock"; }
    void InitWindow() override;
    void OnClick(UiLib::TNotifyUI& msg) override;
    void OnFinalMessage(UiLib::HWND hwnd) override;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"meetroom/DlgCallinDock.xml"; }

private:
    explicit DlgCallinDock(conf_window_services services);
    ~DlgCallinDock() override;

    void SetCallerName(const std::wstring& user_id);
    void StartSnapDownload();
    void OnSnapReady(UiLib::EventArgs& args);
    void Answer(const meeting_call& call, int32_t op);
    void Accept();

    conf_window_services services_;
    meeting_call call_;
    bool handler_registered_ = false;
    UiLib::EventHandler snap_handler_{[this](UiLib::EventArgs& args) { OnSnapReady(args); }};
};

}  // namespace qel::meetroom
