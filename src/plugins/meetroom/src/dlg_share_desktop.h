#pragma once

#include <string>
#include <uilib/event_center.h>
#include <uilib/window_impl_base.h>

#include "dlg_wrapper.h"
#include "meeting_engine/qelconf.h"

namespace qel::meetroom {

// The publish URL the share dialog starts with: "rtmp://<server>/hls", the server's port 10085
// when it names none; empty without a server.
std::wstring share_publish_url(const std::wstring& server);

// Publishes the screen (and, when chosen, the microphone) as a live RTMP stream through the
// engine's screen capture. One per process; it ends with its window, stopping a running share.
class DlgShareDesktop final : public UiLib::WindowImplBase, public qelconf::if_screen_capture::Callback {
public:
    // The dialog, made and created centred when there is none, shown in front.
    static DlgShareDesktop* Show(const conf_window_services& services);
    static DlgShareDesktop* Current();

    bool running() const { return running_; }
    void Start();
    void Stop();

    // if_screen_capture::Callback, on the capture thread: posted to the UI thread.
    void on_error(int code) override;

    UiLib::LPCTSTR GetWindowClassName() const override { return L"DlgShareDesktop"; }
    void InitWindow() override;
    void OnClick(UiLib::TNotifyUI& msg) override;
    void Notify(UiLib::TNotifyUI& msg) override;
    void OnFinalMessage(UiLib::HWND hwnd) override;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"meetroom/DlgShareDesktop.xml"; }

private:
    explicit DlgShareDesktop(conf_window_services services);
    ~DlgShareDesktop() override;

    void OnCaptureError(UiLib::EventArgs& args);
    void ShowTips(const wchar_t* key);
    void ShowIdle();
    void StopCapture();
    UiLib::CControlUI* Control(const wchar_t* name) { return m_PaintManager.FindControl(name); }

    conf_window_services services_;
    qelconf::if_screen_capture* capture_ = nullptr;  // the media factory's
    bool running_ = false;
    bool handler_registered_ = false;
    UiLib::EventHandler error_handler_{[this](UiLib::EventArgs& args) { OnCaptureError(args); }};
};

}  // namespace qel::meetroom
