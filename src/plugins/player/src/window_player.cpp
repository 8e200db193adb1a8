/*
 * Plays one video file in a pair of windows: a background window that holds the layout and the
 * video graph, and a foreground window kept over the layout's video area. show() creates both and
 * runs the graph on the background's handle; the graph then reports frame size, preroll and end
 * through its notify message. Esc, a caption double click, the foreground's close button and a
 * recall of the shown message lead to close_window(), and OnFinalMessage() undoes the setup.
 */
#include "player/window_player.h"

#include "interface/event_ids.h"
#include "interface/pub/chat_message.h"
#include "interface/pub/message_record_results.h"
#include "player/plugin_context.h"
#include "uilib/language.h"
#include "uilib/no_picture_card.h"
#include "uilib/types.h"
#include "uilib/video_layer.h"
#include "winport/utf8.h"

namespace qel::player {
namespace {

constexpr UiLib::DWORD background_style = 0x96C80000u;  // popup, visible, clip, caption, system menu
constexpr UiLib::DWORD background_ex_style = UiLib::WS_EX_TOPMOST | UiLib::WS_EX_TOOLWINDOW;
constexpr UiLib::DWORD foreground_style = 0x80880000u;  // popup, border, system menu
constexpr UiLib::UINT VK_ESCAPE = 0x1B;
constexpr int card_text_pixels = 16;

// The id of the recalled message an event carries, or nothing.
const std::wstring* recalled_id(const UiLib::EventArgs& args) {
    // The two subscribed events carry different payloads, a notice in lpParam or a result object
    // in lParam, so the event id must decide the cast. The returned pointer points into that
    // payload and must not be kept after the handler returns.
    if (args.id == static_cast<UiLib::UINT>(kx::events::EVT_MESSAGE_RECALLED)) {
        const auto* notice = pub::received_message(static_cast<const kx::event_param*>(args.lpParam));
        return notice && notice->message ? &notice->message->msgId : nullptr;
    }
    auto* result = dynamic_cast<pub::RevokeMessageImpl*>(reinterpret_cast<pub::IRevokeMessage*>(args.lParam));
    return result ? &result->msgId : nullptr;
}

}  // namespace

void CPlayerLayoutUI::SetPos(UiLib::RECT rc) {
    CVerticalLayoutUI::SetPos(rc);
    owner_.place_video(rc);
}

UiLib::LRESULT window_player_foreground::HandleMessage(UiLib::UINT message, UiLib::WPARAM wparam, UiLib::LPARAM lparam) {
    // The title strip over the video is the pair's caption (its skin's "caption").
    if ((message == UiLib::WM_KEYDOWN && wparam == VK_ESCAPE) || message == UiLib::WM_NCLBUTTONDBLCLK) {
        // The message is consumed here. Closing goes through the owner, whose OnFinalMessage()
        // closes this window in turn.
        owner_.close_window();
        return 0;
    }
    return WindowImplBase::HandleMessage(message, wparam, lparam);
}

void window_player_foreground::OnClick(UiLib::TNotifyUI& msg) {
    if (msg.pSender && msg.pSender->GetName() == L"btnSysClose") owner_.close_window();
}

// A window of this module's code that lives as long as the process.
window_player_background& window_player_background::instance() {
    return winport::resident_object<window_player_background>::get();
}

window_player_background::window_player_background() {
    recall_handler_ = [this](UiLib::EventArgs& args) { on_recall(args); };
}

bool window_player_background::show(const wchar_t* message_id, const wchar_t* path, bool loop,
                                    IPlayEventCallback* end_callback) {
    // Checked before any member changes, so a refused call leaves a running playback as it was.
    if (!path || !*path) return false;
    loop_ = loop;
    end_callback_ = end_callback;
    path_ = path;
    message_id_ = message_id ? message_id : L"";
    if (GetHWND()) return true;
    plays_ = 0;
    video_graph::notify_message();
    // The 1 by 1 size is a placeholder; the size_known notice resizes the window to the frame.
    if (!Create(nullptr, L"", background_style, background_ex_style, 0, 0, 1, 1)) return false;
    // Comes after Create() because the foreground needs the background's handle. Layout passes
    // before this point find foreground_ null and place nothing.
    foreground_ = std::make_unique<window_player_foreground>(*this);
    foreground_->Create(GetHWND(), L"", foreground_style, UiLib::WS_EX_TOOLWINDOW);
    ShowWindow(false);
    foreground_->ShowWindow(false);
    show_no_picture_card();
    graph_ = std::make_unique<video_graph>(winport::detail::to_utf8(path_), GetHWND());
    // The pair is shown even if run() fails, so a false result does not by itself mean that no
    // window is open.
    const bool running = graph_->run();
    CenterWindow();
    ShowWindow(true);
    foreground_->ShowWindow(true, false);
    return running;
}

UiLib::CControlUI* window_player_background::CreateControl(UiLib::LPCTSTR class_name) {
    if (class_name && std::wstring_view(class_name) == L"PlayerLayout") return new CPlayerLayoutUI(*this);
    return nullptr;
}

void window_player_background::InitWindow() {
    // If the skin has no such control, layout_ is null and place_video() does nothing.
    layout_ = dynamic_cast<CPlayerLayoutUI*>(m_PaintManager.FindControl(L"layout_player"));
    // RemoveEvent() is later given this same address, so recall_handler_ must stay in place while
    // the window is open.
    module_event_center().RegisterEvent(kx::events::EVT_RECALL_MESSAGE_RESULT, &recall_handler_);
    module_event_center().RegisterEvent(kx::events::EVT_MESSAGE_RECALLED, &recall_handler_);
}

void window_player_background::show_no_picture_card() {
    UiLib::SIZE client{};
    if (!UiLib::GetClientSize(GetHWND(), &client) || client.cx <= 0 || client.cy <= 0) return;
    const UiLib::NoPictureCard card = UiLib::MakeNoPictureCard(
        UiLib::CLanguageUI::GetString(L"player", L"no_video_picture").GetData(), card_text_pixels, client.cx,
        client.cy);
    // Rows are packed at four bytes per pixel: a card 320 wide has a stride of 1280.
    UiLib::PresentVideoLayer(GetHWND(), card.pixels.data(), card.width, card.height, card.width * 4);
}

void window_player_background::on_recall(UiLib::EventArgs& args) {
    const std::wstring* id = recalled_id(args);
    if (id && *id == message_id_) close_window();
}

void window_player_background::close_window() {
    if (GetHWND()) Close();
}

void window_player_background::on_graph_notify(UiLib::WPARAM what, UiLib::LPARAM value) {
    if (what == video_graph::size_known) {
        // The width is in the upper 16 bits and the height in the lower: 0x07800438 gives 1920 by
        // 1080.
        ResizeClient(static_cast<int>((value >> 16) & 0xFFFF), static_cast<int>(value & 0xFFFF));
        CenterWindow();
        return;
    }
    if (what == video_graph::prerolled) {
        if (graph_) {
            // Playback starts on this notice, not in show().
            graph_->play();
            ++plays_;
        }
        return;
    }
    // Whatever is neither size nor preroll counts as the end of a pass. The callback hears of each
    // pass, looped ones too, before the restart.
    if (end_callback_) end_callback_->OnPlayEnd();
    if (loop_ && graph_) {
        graph_->restart();
        ++plays_;
    }
}

UiLib::LRESULT window_player_background::HandleMessage(UiLib::UINT message, UiLib::WPARAM wparam, UiLib::LPARAM lparam) {
    if (message == video_graph::notify_message()) {
        on_graph_notify(wparam, lparam);
        return 0;
    }
    const UiLib::LRESULT result = WindowImplBase::HandleMessage(message, wparam, lparam);
    // The base class handles the message first, and its result is still returned after the close.
    if ((message == UiLib::WM_KEYDOWN && wparam == VK_ESCAPE) || message == UiLib::WM_NCLBUTTONDBLCLK) close_window();
    return result;
}

void window_player_background::place_video(UiLib::RECT rc) {
    // SetPos() can run while the window is still being built, before these members are set.
    if (!layout_ || !foreground_ || !foreground_->GetHWND()) return;
    // The rectangle is relative to the background's client area, while the foreground is moved in
    // screen coordinates. With the client origin at (400, 200), a rectangle from (0, 30) to (640,
    // 390) puts it at (400, 230) with 640 by 360 pixels.
    UiLib::POINT corner{rc.left, rc.top};
    UiLib::ClientToScreen(GetHWND(), &corner);
    foreground_->MoveWindow(corner.x, corner.y);
    foreground_->ResizeClient(rc.right - rc.left, rc.bottom - rc.top);
}

void window_player_background::OnFinalMessage(UiLib::HWND hwnd) {
    // The object outlives its window, so graph, subscriptions and layout pointer are dropped here
    // for the next show() to start anew. The foreground is only closed; its object stays until
    // show() replaces it.
    graph_.reset();
    module_event_center().RemoveEvent(kx::events::EVT_RECALL_MESSAGE_RESULT, &recall_handler_);
    module_event_center().RemoveEvent(kx::events::EVT_MESSAGE_RECALLED, &recall_handler_);
    if (foreground_ && foreground_->GetHWND()) foreground_->Close();
    layout_ = nullptr;
    WindowImplBase::OnFinalMessage(hwnd);
}

}  // namespace qel::player
