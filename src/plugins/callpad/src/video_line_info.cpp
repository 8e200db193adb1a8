/*
 * Shows live call statistics in a modal window that pulls them from a callback and writes them
 * into named labels. The window owns itself: show_modal allocates it and OnFinalMessage deletes
 * it. In between, InitWindow subscribes to the plugin's events and starts the timer, and
 * HandleMessage turns ticks into refreshes.
 */
#include "video_line_info.h"

#include <cstdarg>
#include <cstring>
#include <cwchar>
#include <string>

#include "callpad_events.h"
#include "callpad_plugin.h"
#include "framework/text.h"

namespace qel::callpad {

namespace {

constexpr UiLib::UINT key_escape = 27;

// The result is limited to the 256-character buffer with its terminator. When the text does not
// fit, vswprintf returns a negative value and the caller gets an empty string, not a cut one.
std::wstring printed(const wchar_t* format, ...) {
    wchar_t text[256];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vswprintf(text, std::size(text), format, arguments);
    va_end(arguments);
    return length < 0 ? std::wstring() : std::wstring(text, size_t(length));
}

// A text field of the line record: ANSI (UTF-8) up to its first zero, a byte-order mark dropped.
std::wstring field_text(const char* field, size_t size) {
    // strnlen stops at the array's size, so a field filled to its last byte without a zero is
    // still read within bounds.
    std::string text(field, strnlen(field, size));
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return kx::utility::ansi_to_wide(text.c_str());
}

}  // namespace

dlg_video_line_info::dlg_video_line_info(callpad_plugin& plugin, stats_source source)
    : plugin_(plugin), source_(std::move(source)) {
    // The handler is a member because events are registered and removed by its address; the
    // destructor must pass the same pointers that InitWindow did.
    close_handler_ = [this](UiLib::EventArgs&) { close_once(); };
}

dlg_video_line_info::~dlg_video_line_info() {
    plugin_.events().RemoveEvent(UiLib::UINT(EVT_PHONE_HANGUP_VIDEO), &close_handler_);
    plugin_.events().RemoveEvent(UiLib::UINT(EVT_PHONE_VIDEO_ENDED), &close_handler_);
}

void dlg_video_line_info::InitWindow() {
    plugin_.events().RegisterEvent(UiLib::UINT(EVT_PHONE_HANGUP_VIDEO), &close_handler_);
    plugin_.events().RegisterEvent(UiLib::UINT(EVT_PHONE_VIDEO_ENDED), &close_handler_);
    // Fills the labels at once; the first timer tick comes only a second later.
    refresh();
    UiLib::SetTimer(GetHWND(), refresh_timer_id, 1000);
}

void dlg_video_line_info::close_once() {
    // Escape and both events can each ask for closing, so only the first request reaches Close.
    if (closed_) return;
    closed_ = true;
    Close(1);
}

UiLib::LRESULT dlg_video_line_info::HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam,
                                                  UiLib::LPARAM lParam) {
    if (uMsg == UiLib::WM_TIMER && wParam == refresh_timer_id) refresh();
    if (uMsg == UiLib::WM_KEYDOWN && wParam == key_escape) close_once();
    // The base class also gets the messages acted on above.
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

void dlg_video_line_info::OnFinalMessage(UiLib::HWND hWnd) {
    UiLib::KillTimer(hWnd, refresh_timer_id);
    WindowImplBase::OnFinalMessage(hWnd);
    // Must stay last: the base call still uses the object, and no member may be touched after
    // this.
    delete this;
}

void dlg_video_line_info::refresh() {
    video_call_stats s;
    if (source_) source_(s);
    const auto set = [this](const wchar_t* name, const std::wstring& text) {
        // A label missing from the skin is skipped, so the layout may leave some out.
        if (UiLib::CControlUI* label = m_PaintManager.FindControl(name)) label->SetText(text.c_str());
    };
    // A resolution packs the width in the high 16 bits and the height in the low 16: 0x050002D0
    // gives 0x0500 = 1280 and 0x02D0 = 720, printed as 1280x720.
    const auto width = [](uint32_t resolution) { return resolution >> 16; };
    const auto height = [](uint32_t resolution) { return resolution & 0xFFFF; };
    set(L"lbl_capture_frame", printed(L"%u", s.sender.captured_rate));
    set(L"lbl_code_resolution", printed(L"%ux%u", width(s.sender.resolution), height(s.sender.resolution)));
    set(L"lbl_decode_resolution", printed(L"%ux%u", width(s.player.resolution), height(s.player.resolution)));
    set(L"lbl_encode_frame", printed(L"%u", s.sender.encoded_rate));
    set(L"lbl_decode_frame", printed(L"%u", s.player.frame_rate));
    set(L"lbl_send_rate", printed(L"%u", s.rtp.rates[sipua::rtp_bytes_sent]));
    set(L"lbl_recv_rate", printed(L"%u", s.rtp.rates[sipua::rtp_bytes_received]));
    set(L"lbl_send_audio_rate", printed(L"%u", s.rtp.rates[sipua::rtp_audio_bytes_sent]));
    set(L"lbl_send_video_rate", printed(L"%u", s.rtp.rates[sipua::rtp_video_bytes_sent]));
    set(L"lbl_recv_audio_rate", printed(L"%u", s.rtp.rates[sipua::rtp_audio_bytes_received]));
    set(L"lbl_recv_video_rate", printed(L"%u", s.rtp.rates[sipua::rtp_video_bytes_received]));
    set(L"lbl_resend_rate", printed(L"%u", s.line.retransmit_rate));
    set(L"lbl_trans_delay", printed(L"%ums", s.line.oldest_age));
    set(L"lbl_cong_wnd", printed(L"%u/%u", s.line.in_flight, s.line.window));
    set(L"lbl_rerecv_byte", printed(L"%u", s.line.duplicate_rate));
    set(L"lbl_send_interval", printed(L"%ums", s.line.send_gap));
    set(L"lbl_RTP_loss", printed(L"%u/1000", s.rtp.video_loss));
    set(L"lbl_ip_info", L"[" + field_text(s.line.address, sizeof s.line.address) + L"] type=" +
                            field_text(s.line.type, sizeof s.line.type) +
                            printed(L" rtt=%u", s.line.round_trip_time));
}

void dlg_video_line_info::show_modal(callpad_plugin& plugin, stats_source source, UiLib::HWND owner,
                                     const UiLib::RECT& over) {
    const int w = 540;
    const int h = 410;
    // For `over` from 100 to 1100 across, x is 100 + (1000 - 540) / 2 = 330. If `over` is narrower
    // than the window, the difference is negative and the window sticks out evenly on both sides.
    const int x = over.left + (over.right - over.left - w) / 2;
    const int y = over.top + (over.bottom - over.top - h) / 2;
    auto* window = new dlg_video_line_info(plugin, std::move(source));
    if (!window->Create(owner, L"", window_style, 0, x, y, w, h)) return;  // deleted by its final message
    window->MoveWindow(x, y);
    // The window may already have deleted itself when this returns, so the pointer is not used
    // afterwards.
    window->ShowModal();
}

}  // namespace qel::callpad
