/*
 * Runs one desktop share from a single dialog: it takes a server and a stream name, starts the
 * screen capture with them and swaps the start and stop buttons to match. The stop button, the
 * close button, a capture error and the final message all go through StopCapture, which keeps
 * running_ in step. Capture errors enter at on_error, travel as EVT_MR_SCREEN_CAPTURE_ERR and
 * reach the controls in OnCaptureError. The object deletes itself in its final message, which
 * clears g_dialog so that the next Show builds a new dialog.
 */
#include "dlg_share_desktop.h"

#include <algorithm>
#include <cwctype>
#include <uilib/button.h>
#include <uilib/language.h>
#include <uilib/slider.h>

#include "framework/text.h"
#include "interface/log_interface.h"
#include "media_use.h"
#include "meetroom_events.h"

namespace qel::meetroom {

namespace {

constexpr const wchar_t* default_port = L"10085";

DlgShareDesktop* g_dialog = nullptr;

std::wstring text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"meetroom", key).GetData();
}

// The reverse search's base() points just past the last non-blank character. For "  ab " the first
// erase leaves "ab " and the second cuts from index 2, giving "ab"; an all-blank value is already
// empty after the first.
std::wstring trimmed(std::wstring value) {
    const auto blank = [](wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; };
    value.erase(value.begin(), std::find_if_not(value.begin(), value.end(), blank));
    value.erase(std::find_if_not(value.rbegin(), value.rend(), blank).base(), value.end());
    return value;
}

}  // namespace

// "host" gets port 10085 appended, while "host:1936" keeps its own. An empty server gives an empty
// URL rather than a bare scheme and path, and Start relies on that to detect a blank field.
std::wstring share_publish_url(const std::wstring& server) {
    if (server.empty()) return {};
    const bool has_port = server.find(L':') != std::wstring::npos;
    return L"rtmp://" + server + (has_port ? L"" : std::wstring(L":") + default_port) + L"/hls";
}

DlgShareDesktop::DlgShareDesktop(conf_window_services services) : services_(std::move(services)) {}

DlgShareDesktop::~DlgShareDesktop() {
    if (g_dialog == this) g_dialog = nullptr;
}

DlgShareDesktop* DlgShareDesktop::Current() {
    return g_dialog;
}

// The services count only when the dialog is made; a later call brings the existing dialog forward
// with the ones it already has.
DlgShareDesktop* DlgShareDesktop::Show(const conf_window_services& services) {
    if (!g_dialog) {
        auto* dialog = new DlgShareDesktop(services);
        g_dialog = dialog;
        if (!dialog->Create(nullptr, text(L"share_desktop").c_str(), UiLib::WS_OVERLAPPEDWINDOW, 0))
            return nullptr;  // a failed one ended itself
        dialog->CenterWindow();
    }
    g_dialog->ShowWindow(true, true);
    return g_dialog;
}

void DlgShareDesktop::InitWindow() {
    if (UiLib::CControlUI* url = Control(L"edit_rtmp_url"))
        url->SetText(share_publish_url(services_.share_server ? services_.share_server() : L"").c_str());
    if (UiLib::CControlUI* key = Control(L"edit_rtmp_stream"))
        key->SetText(services_.share_stream_key ? services_.share_stream_key().c_str() : L"");
    // The slider stays disabled until Notify sees the audio option selected.
    if (UiLib::CControlUI* volume = Control(L"sld_volume")) volume->SetEnabled(false);
    if (services_.events) {
        services_.events->RegisterEvent(EVT_MR_SCREEN_CAPTURE_ERR, &error_handler_);
        handler_registered_ = true;
    }
}

void DlgShareDesktop::ShowTips(const wchar_t* key) {
    if (UiLib::CControlUI* tips = Control(L"lbl_err_tips")) tips->SetText(text(key).c_str());
}

void DlgShareDesktop::ShowIdle() {
    if (UiLib::CControlUI* start = Control(L"btn_start")) start->SetVisible(true);
    if (UiLib::CControlUI* stop = Control(L"btn_stop")) stop->SetVisible(false);
    if (UiLib::CControlUI* audio = Control(L"check_open_audio")) audio->SetEnabled(true);
}

// May be called repeatedly: running_ lets stop() through once per successful start. capture_ is
// kept afterwards, so it being non-null does not mean that a share is running.
void DlgShareDesktop::StopCapture() {
    if (capture_ && running_) capture_->stop();
    running_ = false;
}

void DlgShareDesktop::Start() {
    std::wstring url = trimmed(Control(L"edit_rtmp_url") ? Control(L"edit_rtmp_url")->GetText().str() : L"");
    // A server typed as the setting names one ("host" or "host:port") publishes where the setting's would.
    if (url.find(L"://") == std::wstring::npos) url = share_publish_url(url);
    const std::wstring stream =
        trimmed(Control(L"edit_rtmp_stream") ? Control(L"edit_rtmp_stream")->GetText().str() : L"");
    // A blank server field has no "://", so it went through share_publish_url, came back empty and
    // is caught here.
    if (url.empty()) return ShowTips(L"share_desktop_err_url_empty");
    if (stream.empty()) return ShowTips(L"share_desktop_err_stream_empty");
    qelconf::if_media_factory* factory = media_factory();
    capture_ = factory ? factory->get_screen_capture() : nullptr;
    if (capture_) {
        // The parameters carry raw pointers into these two strings, so they are named locals that
        // live through the start() call.
        const std::string url_bytes = kx::utility::wide_to_utf8(url);
        const std::string stream_bytes = kx::utility::wide_to_utf8(stream);
        auto* audio = dynamic_cast<UiLib::COptionUI*>(Control(L"check_open_audio"));
        // The third value is 0 when the audio option is selected and 1 when it is not or the
        // control is missing. The last makes this dialog the receiver of on_error.
        const qelconf::screen_capture_params params{url_bytes.c_str(), stream_bytes.c_str(),
                                                    audio && audio->IsSelected() ? 0u : 1u, this};
        running_ = capture_->start(&params) != 0;
    }
    if (!running_) return ShowTips(L"share_desktop_err_invalid");
    ShowTips(L"share_desktop_running");
    if (UiLib::CControlUI* start = Control(L"btn_start")) start->SetVisible(false);
    if (UiLib::CControlUI* stop = Control(L"btn_stop")) stop->SetVisible(true);
    // The audio choice is read once, when the capture starts, so the option is locked until
    // ShowIdle enables it again.
    if (UiLib::CControlUI* audio = Control(L"check_open_audio")) audio->SetEnabled(false);
}

void DlgShareDesktop::Stop() {
    ShowIdle();
    StopCapture();
}

// Only posts the code, so the controls are changed and the capture is stopped from the event
// handler and not from inside the capture's own callback.
void DlgShareDesktop::on_error(int code) {
    if (services_.events) services_.events->PostEvent(EVT_MR_SCREEN_CAPTURE_ERR, static_cast<UiLib::WPARAM>(code), 0);
}

void DlgShareDesktop::OnCaptureError(UiLib::EventArgs& args) {
    QEL_LOG_ERROR(L"DlgShareDesktop::OnEventScreenCaptureErr(): err[%d]", static_cast<int>(args.wParam));
    ShowTips(L"share_desktop_err_fail");
    ShowIdle();
    StopCapture();
}

void DlgShareDesktop::OnClick(UiLib::TNotifyUI& msg) {
    const std::wstring name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
    if (name == L"btn_start") {
        Start();
    } else if (name == L"btn_stop") {
        Stop();
        ShowTips(L"share_desktop_end");
    } else if (name == L"btnSysClose") {
        // Ends the share before the window starts to close; the call in OnFinalMessage then finds
        // running_ false and does nothing, but still covers closing by other ways.
        StopCapture();
        Close(1);
        return;
    }
    WindowImplBase::OnClick(msg);
}

void DlgShareDesktop::Notify(UiLib::TNotifyUI& msg) {
    if (msg.sType == L"click") return;  // OnClick's, which may have closed the window
    const std::wstring name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
    if (msg.sType == L"selectchanged" && name == L"check_open_audio") {
        auto* audio = dynamic_cast<UiLib::COptionUI*>(msg.pSender);
        if (UiLib::CControlUI* volume = Control(L"sld_volume")) volume->SetEnabled(audio && audio->IsSelected());
    } else if (msg.sType == L"valuechanged" && name == L"sld_volume" && capture_) {
        if (auto* slider = dynamic_cast<UiLib::CSliderUI*>(msg.pSender))
            capture_->set_volume(std::clamp(slider->GetValue(), 0, 100));
    }
    WindowImplBase::Notify(msg);
}

void DlgShareDesktop::OnFinalMessage(UiLib::HWND hwnd) {
    // The capture calls back into this dialog: a share never outlives it.
    StopCapture();
    // error_handler_ is a member, so the event centre must let go of it before the delete below.
    if (handler_registered_) services_.events->RemoveEvent(EVT_MR_SCREEN_CAPTURE_ERR, &error_handler_);
    handler_registered_ = false;
    WindowImplBase::OnFinalMessage(hwnd);
    delete this;
}

}  // namespace qel::meetroom
