#include "ferlo_host/dlg_dock.h"

#include <algorithm>
#include <cwchar>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/global_data_view.h"
#include "ferlo_host/main_object.h"
#include "interface/event_ids.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/istr.h"
#include "interface/statebank_wrapper.h"
#include "interface/talkpane_interface.h"
#include "uilib/language.h"
#include "uilib/paint_manager.h"
#include "uilib/picture.h"
#include "uilib/screen.h"
#include "uilib/window_geometry.h"
#include "winport/sound.h"

namespace ferlo {

namespace {

// Pop-up with border and system menu; a tool window.
constexpr UiLib::DWORD dock_style = 0x80880000;
constexpr UiLib::DWORD dock_ex_style = 0x80;
constexpr UiLib::WPARAM key_escape = 0x1B;
constexpr UiLib::WPARAM key_enter = 0x0D;

dlg_dock* current_dock = nullptr;

template <class Interface>
qel::kx::iface_holder<Interface> plugin(const wchar_t* module) {
    void* found = nullptr;
    if (!host().query_interface_ex(&found, module, Interface::interface_name) || !found)
        return qel::kx::iface_holder<Interface>();
    return qel::kx::iface_holder<Interface>(static_cast<Interface*>(found));
}

// The right end the window keeps to: 16 pixels left of the taskbar when it is docked at the right
// edge of the screen, else of the screen's edge.
int right_end() {
    const int screen_width = UiLib::GetSystemMetrics(UiLib::SM_CXSCREEN);
    const int screen_height = UiLib::GetSystemMetrics(UiLib::SM_CYSCREEN);
    const int margin = UiLib::CDpiAware::LogicalToDevice(dlg_dock::right_margin);
    UiLib::RECT bar{};
    const bool right_bar = UiLib::GetTaskbarRect(&bar) && bar.left > 0 && bar.top <= 0 &&
                           bar.right >= screen_width && bar.bottom >= screen_height;
    return right_bar ? screen_width - (bar.right - bar.left) - margin : screen_width - margin;
}

std::wstring ring_tone() {
    return std::wstring(host().get_path(qel::kx::path_exe)) + L"sound/callin.wav";
}

std::wstring face_image(const std::wstring& file) {
    return L"file='" + (file.empty() ? std::wstring(L"callpad/ico/face_100x100.png") : file) +
           L"' zoomalg='bilinear'";
}

}  // namespace

dlg_dock* dlg_dock::current() {
    return current_dock;
}

dlg_dock* dlg_dock::get_instance() {
    if (!current_dock) current_dock = new dlg_dock;
    return current_dock;
}

dlg_dock::~dlg_dock() {
    remove_events();
    if (current_dock == this) current_dock = nullptr;
}

void dlg_dock::set_invitation(const std::wstring& inviter, const std::wstring& url, int32_t video_type,
                              int32_t video_id, int32_t ent_id) {
    inviter_ = inviter;
    url_ = url;
    video_type_ = video_type;
    video_id_ = video_id;
    ent_id_ = ent_id;
}

int dlg_dock::target_left() {
    return right_end() - UiLib::CDpiAware::LogicalToDevice(width);
}

int dlg_dock::docked_top() {
    const int top = UiLib::CDpiAware::LogicalToDevice(UiLib::GetSystemMetrics(UiLib::SM_CYSCREEN) / 3 - 120);
    return std::max(top, 0);
}

void dlg_dock::create_docked() {
    const int w = UiLib::CDpiAware::LogicalToDevice(width);
    const int h = UiLib::CDpiAware::LogicalToDevice(height);
    top_ = docked_top();
    const int right = right_end();
    // It slides in from the screen's edge by itself.
    SetKeepOnScreen(false);
    if (!Create(nullptr, L"", dock_style, dock_ex_style | UiLib::WS_EX_TOPMOST, right - w, top_, w, h)) {
        delete this;
        return;
    }
}

const UiLib::CNotifyPump::MessageMap* dlg_dock::GetMessageMap() const {
    static const MessageMap map{
        WindowImplBase::GetMessageMap(),
        {On(L"click", nullptr, &dlg_dock::OnClick), On(L"windowinit", nullptr, &dlg_dock::on_window_init)}};
    return &map;
}

void dlg_dock::on_window_init(UiLib::TNotifyUI&) {
    if (auto* face = m_PaintManager.FindControl(L"lbl_face")) face->SetFocus();
}

void dlg_dock::InitWindow() {
    if (auto* id = m_PaintManager.FindControl(L"lbl_userid")) id->SetText(inviter_.c_str());
    std::wstring name;
    std::wstring face_file;
    qel::kx::statebank_wrapper* data = host().get_statebank_wrapper();
    qel::glb::iperson_info* person = nullptr;
    if (data && data->person_mgr && data->person_mgr->find_person(inviter_.c_str(), &person) && person) {
        name = person->show_name->c_str() ? person->show_name->c_str() : L"";
        if (data->common_data_mgr) {
            wchar_t file[512] = {};
            data->common_data_mgr->get_user_face_file(inviter_.c_str(), person->face_url->c_str(),
                                                      person->sex, file);
            face_file = file;
        }
        person->release();
    }
    if (auto* label = m_PaintManager.FindControl(L"lbl_name")) label->SetText(name.c_str());
    set_face(face_file);
    const bool booked_by_me =
        video_type_ == 1 && std::wcstol(inviter_.c_str(), nullptr, 10) == read_signed_in_user(host()).number;
    if (auto* title = m_PaintManager.FindControl(L"lbl_title"))
        title->SetText(UiLib::CLanguageUI::GetString(L"main_dlg", booked_by_me
                                                                      ? L"dock_title_webmeet_subscribe"
                                                                      : L"dock_title_webmeet_invite")
                           .GetData());

    UiLib::EventCenter& main = get_main_event_center();
    on_face_ = std::make_unique<UiLib::EventHandler>([this](UiLib::EventArgs& args) {
        auto* file = reinterpret_cast<qel::kx::istr*>(args.lParam);
        if (!file || !file->c_str()) return;
        if (static_cast<long>(args.wParam) == std::wcstol(inviter_.c_str(), nullptr, 10))
            set_face(file->c_str());
    });
    on_answered_ = std::make_unique<UiLib::EventHandler>([this](UiLib::EventArgs& args) {
        if (static_cast<int32_t>(args.wParam) != video_id_) return;
        UiLib::KillTimer(GetHWND(), timeout_timer_id);
        Close(0);
    });
    main.RegisterEvent(qel::kx::events::EVT_USER_FACE_CHANGED, on_face_.get());
    main.RegisterEvent(qel::kx::events::EVT_VIDEO_MEETING_USER_DEFINE_MSG, on_answered_.get());

    winport::PlaySoundW(ring_tone().c_str(), nullptr,
                        winport::SND_FILENAME | winport::SND_LOOP | winport::SND_ASYNC);
    UiLib::SetTimer(GetHWND(), slide_timer_id, 20);
    UiLib::SetTimer(GetHWND(), timeout_timer_id, timeout_ms);
}

void dlg_dock::set_face(const std::wstring& file) {
    if (auto* face = m_PaintManager.FindControl(L"lbl_face")) face->SetBkImage(face_image(file).c_str());
}

void dlg_dock::slide() {
    const int target = target_left();
    if (left_ > 0 && left_ <= target) {
        UiLib::KillTimer(GetHWND(), slide_timer_id);
        return;
    }
    int next = left_ - 20;
    if (next < 0) next = UiLib::GetSystemMetrics(UiLib::SM_CXSCREEN);
    left_ = std::max(next, target);
    UiLib::MoveWindow(GetHWND(), left_, top_, 0, 0);
    ShowWindow(true, false);
}

UiLib::LRESULT dlg_dock::MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                        bool& bHandled) {
    if (uMsg == UiLib::WM_KEYDOWN && (wParam == key_escape || wParam == key_enter)) {
        wParam == key_enter ? join() : decline();
        bHandled = true;
        return 0;
    }
    if (uMsg == UiLib::WM_TIMER && wParam == slide_timer_id) {
        slide();
        bHandled = true;
        return 0;
    }
    if (uMsg == UiLib::WM_TIMER && wParam == timeout_timer_id) {
        decline();
        bHandled = true;
        return 0;
    }
    return WindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
}

void dlg_dock::OnClick(UiLib::TNotifyUI& msg) {
    const std::wstring name = msg.pSender->GetName().str();
    if (name == L"btn_join_webmeet")
        join();
    else if (name == L"btn_reject_webmeet")
        decline();
    else if (name == L"btn_speaker")
        set_speaker(true);
    else if (name == L"btn_speaker_mute")
        set_speaker(false);
    WindowImplBase::OnClick(msg);
}

void dlg_dock::join() {
    UiLib::KillTimer(GetHWND(), timeout_timer_id);
    if (auto browser = plugin<qel::browser::browser_interface>(qel::kx::module_ids::browser))
        browser->open_url(url_.c_str(), 3, -1, ent_id_, nullptr, 0);
    answer(1);
    Close(1);
}

void dlg_dock::decline() {
    UiLib::KillTimer(GetHWND(), timeout_timer_id);
    answer(0);
    Close(0);
}

void dlg_dock::answer(int32_t op_code) {
    if (auto chat = plugin<qel::talkpane::talkpane_interface>(qel::kx::module_ids::talkpane))
        chat->SendwebmeetUserDefineMsg(video_id_, op_code);
}

void dlg_dock::set_speaker(bool muted) {
    if (auto* speaker = m_PaintManager.FindControl(L"btn_speaker")) speaker->SetVisible(!muted);
    if (auto* silent = m_PaintManager.FindControl(L"btn_speaker_mute")) silent->SetVisible(muted);
    if (auto sound = plugin<qel::sound::isound_card_svc>(qel::kx::module_ids::sound_card))
        sound->set_mute_b(muted);
}

void dlg_dock::remove_events() {
    UiLib::EventCenter& main = get_main_event_center();
    if (on_face_) main.RemoveEvent(qel::kx::events::EVT_USER_FACE_CHANGED, on_face_.get());
    if (on_answered_)
        main.RemoveEvent(qel::kx::events::EVT_VIDEO_MEETING_USER_DEFINE_MSG, on_answered_.get());
    on_face_.reset();
    on_answered_.reset();
}

void dlg_dock::OnFinalMessage(UiLib::HWND) {
    winport::PlaySoundW(nullptr, nullptr, 0);
    remove_events();
    delete this;
}

}  // namespace ferlo
