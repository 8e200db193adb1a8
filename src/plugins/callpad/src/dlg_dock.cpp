/*
 * Shows one call in a small window and turns clicks, keys and the slide timer into actions. The
 * window keeps no session pointer: answering, hanging up and bringing to front look the session up
 * again by key_number_ and do nothing when it is gone. set_number has to run before set_name and
 * set_face, because both use the number to recognise a conference. Closing goes through the dock
 * manager, and OnFinalMessage then deletes the object.
 */
#include "dlg_dock.h"

#include <cwchar>

#include "callpad_events.h"
#include "callpad_plugin.h"
#include "dock_placement.h"
#include "face_image.h"
#include "interface/event_ids.h"
#include "interface/istr.h"
#include "interface/sound_card_interface.h"
#include "number_helpers.h"
#include "uilib/button.h"
#include "uilib/message_box.h"
#include "uilib/picture.h"
#include "uilib/screen.h"
#include "uilib/tab_layout.h"
#include "uilib/window_geometry.h"

namespace qel::callpad {
namespace {

constexpr UiLib::WPARAM key_escape = 0x1B;
constexpr UiLib::WPARAM key_enter = 0x0D;
constexpr UiLib::UINT nc_double_click = 0x00A3;
constexpr const wchar_t* default_face = L"callpad/ico/face_100x100.png";
constexpr const wchar_t* conference_face = L"file='callpad/ico/conference_100x100.png' zoomalg='bilinear'";

}  // namespace

dlg_dock::~dlg_dock() {
    plugin_.events().RemoveEvent(kx::events::EVT_USER_FACE_CHANGED, &on_face_);
}

bool dlg_dock::conference() const {
    return is_conference_number(key_number_.c_str(), plugin_.globals());
}

// number_ keeps the text as given for display; key_number_ is the normalised form under which
// sessions are found and docks closed.
void dlg_dock::set_number(const std::wstring& number) {
    number_ = number;
    key_number_ = number;
    normalise_number(key_number_);
    if (auto* phone = control(L"lbl_phone")) phone->SetText(number_.c_str());
}

void dlg_dock::set_name(const std::wstring& name) {
    std::wstring shown = name;
    // Without a name the number takes its place, and the phone line is hidden so that the number
    // does not appear twice. A conference title overrides either.
    if (shown.empty()) {
        shown = number_;
        if (auto* phone = control(L"lbl_phone")) phone->SetVisible(false);
    }
    if (conference()) shown = plugin_.language(L"callpad", L"conference");
    if (auto* label = control(L"lbl_name")) label->SetText(shown.c_str());
}

void dlg_dock::set_face(const std::wstring& path) {
    auto* face = control(L"lbl_face");
    if (!face) return;
    // A conference keeps its fixed picture whatever path arrives. The temporary string from
    // face_image_text lives until SetBkImage returns, so its c_str is valid during the call.
    face->SetBkImage(conference() ? conference_face : face_image_text(path, default_face).c_str());
}

void dlg_dock::set_title(const std::wstring& title) {
    if (auto* label = control(L"lbl_title")) label->SetText(title.c_str());
}

void dlg_dock::set_overlay(bool voice, bool show) {
    auto* face = dynamic_cast<UiLib::CButtonUI*>(control(L"lbl_face"));
    if (!face) return;
    // A badge in the face's lower right corner: drawn over the whole face it hid the caller.
    face->SetForeImage(!show   ? L""
                       : voice ? L"file='callpad/dock/voice.png' dest='44,44,64,64' zoomalg='bilinear'"
                               : L"file='callpad/dock/video.png' dest='44,44,64,64' zoomalg='bilinear'");
}

void dlg_dock::select_buttons(int index) {
    if (auto* tab = dynamic_cast<UiLib::CTabLayoutUI*>(control(L"tab_btn"))) tab->SelectItem(index);
}

void dlg_dock::start_slide_in() {
    UiLib::SetTimer(GetHWND(), slide_timer_id, slide_period_ms);
}

void dlg_dock::InitWindow() {
    on_face_ = [this](UiLib::EventArgs& args) {
        auto* file = reinterpret_cast<kx::istr*>(args.lParam);
        if (!file || !file->c_str()) return;
        // The docks register for the same event, so the user id, compared as a number, decides
        // whose face changed.
        if (static_cast<long>(args.wParam) == std::wcstol(user_id_.c_str(), nullptr, 10)) set_face(file->c_str());
    };
    // The event centre gets the address of on_face_, and the lambda holds this, so the handler has
    // to be removed before the object goes.
    plugin_.events().RegisterEvent(kx::events::EVT_USER_FACE_CHANGED, &on_face_);
}

const UiLib::CNotifyPump::MessageMap* dlg_dock::GetMessageMap() const {
    // The base class map is the parent, so notifications not listed here can still reach its
    // handlers.
    static const MessageMap map{
        WindowImplBase::GetMessageMap(),
        {On(L"click", nullptr, &dlg_dock::OnClick), On(L"windowinit", nullptr, &dlg_dock::on_window_init)}};
    return &map;
}

void dlg_dock::on_window_init(UiLib::TNotifyUI&) {
    if (auto* face = control(L"lbl_face")) face->SetFocus();
}

void dlg_dock::hang_up_request() {
    session_manager* sessions = plugin_.sessions();
    session_info* session = sessions ? sessions->find_session(key_number_) : nullptr;
    if (!session) return;
    plugin_.post_number(session->video() ? EVT_PHONE_HANGUP_VIDEO : EVT_PHONE_HANGUP_VOICE, key_number_.c_str(), 1);
}

void dlg_dock::answer() {
    session_manager* sessions = plugin_.sessions();
    if (session_info* session = sessions ? sessions->find_session(key_number_) : nullptr)
        sessions->answer(session->line);
}

void dlg_dock::bring_window_to_front() {
    session_manager* sessions = plugin_.sessions();
    session_info* session = sessions ? sessions->find_session(key_number_) : nullptr;
    if (!session) return;
    auto* number = new kx::str_impl(key_number_.c_str());
    // The event is sent, not posted, so the local reference is held during the call and released
    // after it. wParam is 2 for video and 1 for voice.
    plugin_.events().SendEvent(EVT_PHONE_BRING_TO_FRONT, session->video() ? 2 : 1, UiLib::LPARAM(number));
    number->release();
}

void dlg_dock::swap(const wchar_t* hide, const wchar_t* show) {
    if (auto* c = control(hide)) c->SetVisible(false);
    if (auto* c = control(show)) c->SetVisible(true);
}

void dlg_dock::OnClick(UiLib::TNotifyUI& msg) {
    const std::wstring name = msg.pSender->GetName().str();
    sound::isound_card_svc* sound = plugin_.sound();
    if (name == L"btn_reject" || name == L"btn_hangup") {
        // A copy, because closing the dock can end this object and its key_number_ while the key
        // is still in use. The hang-up request comes before the close as it reads that member.
        const std::wstring key = key_number_;
        hang_up_request();
        plugin_.docks().close_dock_dlg(key);
    } else if (name == L"btn_pickup") {
        answer();
    } else if (name == L"btn_mic") {
        swap(L"btn_mic", L"btn_mic_mute");
        if (sound) sound->set_mute_a(true);
    } else if (name == L"btn_mic_mute") {
        swap(L"btn_mic_mute", L"btn_mic");
        if (sound) sound->set_mute_a(false);
    } else if (name == L"btn_speaker") {
        swap(L"btn_speaker", L"btn_speaker_mute");
        if (sound) sound->set_mute_b(true);
    } else if (name == L"btn_speaker_mute") {
        swap(L"btn_speaker_mute", L"btn_speaker");
        if (sound) sound->set_mute_b(false);
    }
}

void dlg_dock::slide() {
    const int cx = UiLib::GetSystemMetrics(UiLib::SM_CXSCREEN);
    const int cy = UiLib::GetSystemMetrics(UiLib::SM_CYSCREEN);
    UiLib::RECT bar{};
    UiLib::GetTaskbarRect(&bar);
    // The target is a left edge, so the width is taken off in device pixels: a right end of 1920
    // and a width of 300 give 1620.
    const int target = dock_right_end(cx, cy, bar) - UiLib::CDpiAware::LogicalToDevice(dock_size::width);
    const int next = dock_slide_step(current_x_, target, cx);
    // A negative step means the slide is over; 0 is still a position to move to.
    if (next < 0) {
        UiLib::KillTimer(GetHWND(), slide_timer_id);
        return;
    }
    current_x_ = next;
    UiLib::MoveWindow(GetHWND(), current_x_, y_, 0, 0);
    // Shown without taking the focus, so a sliding dock does not interrupt typing elsewhere.
    ShowWindow(true, false);
}

UiLib::LRESULT dlg_dock::MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                        bool& bHandled) {
    if (uMsg == UiLib::WM_TIMER && wParam == slide_timer_id) {
        slide();
        bHandled = true;
        return 0;
    }
    if (uMsg == UiLib::WM_LBUTTONDBLCLK || uMsg == nc_double_click) bring_window_to_front();
    if (uMsg == UiLib::WM_KEYDOWN && wParam == key_escape) {
        session_manager* sessions = plugin_.sessions();
        // Without a session there is no call to lose, so the dock closes without asking.
        if (sessions && sessions->find_session(key_number_)) {
            const std::wstring yes = plugin_.language(L"callpad", L"btn_yes");
            const std::wstring no = plugin_.language(L"callpad", L"btn_no");
            const int chosen = UiLib::MessageBoxW::Show(
                GetHWND(), plugin_.language(L"callpad", L"dock_close_tip").c_str(),
                plugin_.language(L"callpad", L"msgbox_title").c_str(), UiLib::MessageBoxW::MBB_OKCANCEL,
                UiLib::MessageBoxW::MBI_NONE, 0, 0, yes.c_str(), no.c_str());
            // Only the first button goes on to hang up; any other result leaves both the call and
            // the dock as they are.
            if (chosen != UiLib::MessageBoxW::MBR_FIRST) {
                bHandled = true;
                return 0;
            }
            hang_up_request();
        }
        // The manager closes the window; this object goes with its final message.
        plugin_.docks().close_dock_dlg(std::wstring(key_number_));
        bHandled = true;
        return 0;
    }
    if (uMsg == UiLib::WM_KEYDOWN && wParam == key_enter) {
        session_manager* sessions = plugin_.sessions();
        session_info* session = sessions ? sessions->find_session(key_number_) : nullptr;
        // Enter answers only an incoming call still in the calling state, so it has no effect on
        // an outgoing or established one.
        if (session && session->direction == direction_in && session->state == state_calling) answer();
    }
    return WindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

void dlg_dock::OnFinalMessage(UiLib::HWND) {
    plugin_.events().RemoveEvent(kx::events::EVT_USER_FACE_CHANGED, &on_face_);
    // This needs an object made with new, and no member may be touched afterwards.
    delete this;
}

}  // namespace qel::callpad
