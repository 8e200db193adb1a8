#include "dlg_wrapper.h"

#include <algorithm>
#include <cwchar>
#include <initializer_list>

#include "callpad_events.h"
#include "callpad_plugin.h"
#include "dlg_dock.h"
#include "interface/log_interface.h"
#include "interface/statebank_wrapper.h"
#include "number_event.h"
#include "number_helpers.h"
#include "phone_user_info_panel.h"
#include "recent_call_list_item.h"
#include "session_manager.h"
#include "uilib/control.h"
#include "uilib/message_box.h"
#include "uilib/button.h"
#include "uilib/video_layer.h"
#include "uilib/window_geometry.h"

namespace qel::callpad {
namespace {

constexpr UiLib::WPARAM size_minimized = 1;
constexpr UiLib::WPARAM close_destroys = 8;

}  // namespace

dlg_wrapper::dlg_wrapper(callpad_plugin& plugin) : VirtualWindowBase(&m_PaintManager, this), plugin_(plugin) {}

dlg_wrapper::~dlg_wrapper() {
    unregister_events();
    // The pages go before the window's controls.
    right_.reset();
    if (left_) RemoveVirtualWindow(left_.get());
    left_.reset();
}

session_manager* dlg_wrapper::sessions() const {
    return plugin_.sessions();
}

std::wstring dlg_wrapper::text(const wchar_t* key) const {
    return plugin_.language(L"callpad", key);
}

bool dlg_wrapper::conference(const std::wstring& number) const {
    return is_conference_number(number.c_str(), plugin_.globals());
}

call_party dlg_wrapper::party_of(const session_info& session) const {
    return call_party{session.user_id, session.name, session.dialled_number};
}

const UiLib::CNotifyPump::MessageMap* dlg_wrapper::GetMessageMap() const {
    static const MessageMap map{WindowImplBase::GetMessageMap(), {On(L"click", nullptr, &dlg_wrapper::OnClick)}};
    return &map;
}

// --- the frame

void dlg_wrapper::InitWindow() {
    if (auto* title = m_PaintManager.FindControl(L"lbl_title")) title->SetText(text(L"title").c_str());
    register_events();
    settings_option_ = m_PaintManager.FindControl(L"opt_callpad_set");
    video_view_ = m_PaintManager.FindControl(L"video_view");
    left_ = std::make_unique<dlg_left_panel>(plugin_);
    AddVirtualWindow(L"left_panel", left_.get());
    ensure_right_panel(0);
    ensure_right_panel(2);
    switch_page(0);
    left_->load_recent_calls();
}

void dlg_wrapper::bind_number(int32_t id, flow handler) {
    auto bound = std::make_unique<UiLib::EventHandler>(
        [this, handler](UiLib::EventArgs& args) { (this->*handler)(number_of(args)); });
    plugin_.events().RegisterEvent(UiLib::UINT(id), bound.get());
    handlers_.emplace_back(id, std::move(bound));
}

void dlg_wrapper::register_events() {
    auto bind = [this](int32_t id, std::function<void(UiLib::EventArgs&)> fn) {
        auto bound = std::make_unique<UiLib::EventHandler>(std::move(fn));
        plugin_.events().RegisterEvent(UiLib::UINT(id), bound.get());
        handlers_.emplace_back(id, std::move(bound));
    };
    bind_number(EVT_PHONE_VOICE_CALL, &dlg_wrapper::on_voice_call);
    bind_number(EVT_PHONE_VOICE_ENDED, &dlg_wrapper::on_voice_end);
    bind_number(EVT_PHONE_VOICE_CONNECTED, &dlg_wrapper::on_voice_connected);
    bind_number(EVT_PHONE_VIDEO_CALL, &dlg_wrapper::on_video_call);
    bind_number(EVT_PHONE_VIDEO_CONNECTED, &dlg_wrapper::on_video_connected);
    for (const int32_t id : {int32_t(EVT_PHONE_HANGUP_VOICE), int32_t(EVT_PHONE_HANGUP_VIDEO)})
        bind(id, [this](UiLib::EventArgs& args) {
            const bool dock_closing = args.lParam == 1;
            const std::wstring number = number_of(args);
            if (!dock_closing) plugin_.docks().close_dock_dlg(number);
            args.id == EVT_PHONE_HANGUP_VOICE ? hangup_voice(number) : hangup_video(number);
        });
    bind(EVT_PHONE_VIDEO_ENDED, [this](UiLib::EventArgs& args) {
        const auto line = uint32_t(args.lParam);
        on_video_end(number_of(args), line);
    });
    bind(EVT_PHONE_SHOW_ENTRY, [this](UiLib::EventArgs& args) { on_show_entry(args.wParam, args.lParam); });
    bind(EVT_PHONE_SELECT_PAGE, [this](UiLib::EventArgs& args) {
        if (const auto* name = reinterpret_cast<const wchar_t*>(args.wParam)) on_select_page(name);
    });
    bind(EVT_PHONE_SHOW_LEFT_PANEL, [this](UiLib::EventArgs& args) {
        if (args.wParam == 0 || args.wParam == 1) show_left_panel(args.wParam == 1);
    });
    bind(EVT_PHONE_VIDEO_MOUSE_MOVE, [this](UiLib::EventArgs&) { on_video_mouse_move(); });
    bind(EVT_PHONE_BRING_TO_FRONT, [this](UiLib::EventArgs&) {
        ShowWindow(true, true);
        if (left_) left_->select_first_entry();
    });
    bind(EVT_PHONE_REFRESH_LIST, [this](UiLib::EventArgs&) {
        if (left_) left_->load_recent_calls();
    });
    bind(EVT_PHONE_CLOSE_SETTINGS, [this](UiLib::EventArgs&) {
        show_settings(false);
        if (auto* option = dynamic_cast<UiLib::COptionUI*>(settings_option_)) option->Selected(false);
    });
    bind(EVT_PHONE_VOIP_OFFLINE, [this](UiLib::EventArgs&) { on_ev_voip_offline(); });
    bind(EVT_PHONE_SHOW_DIAL_PAD, [this](UiLib::EventArgs&) { on_show_dial_pad(); });
}

void dlg_wrapper::unregister_events() {
    for (auto& [id, handler] : handlers_) plugin_.events().RemoveEvent(UiLib::UINT(id), handler.get());
    handlers_.clear();
}

void dlg_wrapper::ensure_right_panel(int page) {
    if (!right_) right_ = std::make_unique<dlg_right_panel>(plugin_, *this);
    switch_page(page);
}

void dlg_wrapper::switch_page(int page) {
    page_ = page;
    if (video_view_) video_view_->SetVisible(page == 4);
    if (!right_) return;
    if (page == 4) {
        right_->hide();
        return;
    }
    right_->show_page(page);
    right_->show();
}

void dlg_wrapper::show_left_panel(bool show) {
    if (auto* left = m_PaintManager.FindControl(L"left_panel")) left->SetVisible(show);
    video_full_width_ = !show;
    // The video area moved: the talking call's pictures follow it.
    if (session_manager* manager = sessions(); manager && manager->talking_video_session())
        manager->set_video_layout(manager->video_layout_mode());
}

video_rect dlg_wrapper::dlg_video() {
    UiLib::SIZE client{};
    if (!UiLib::GetClientSize(GetHWND(), &client)) return {};
    const int32_t left = video_full_width_ ? 0 : 259;
    return {left, 36 + 30, client.cx, std::max<int32_t>(36 + 30, client.cy - 45)};
}

void dlg_wrapper::on_video_mouse_move() {
    if (page_ != 4) return;
    UiLib::RECT frame{};
    UiLib::POINT cursor{};
    if (!UiLib::GetWindowRect(GetHWND(), &frame) || !UiLib::GetCursorPos(&cursor)) return;
    // The zone starts one pixel inside the call list's border when the list shows.
    const int32_t left = frame.left + (video_full_width_ ? 0 : 258);
    const int32_t top = frame.top + 36;
    show_split_button(cursor.x > left && cursor.x < left + 16 && cursor.y > top);
}

void dlg_wrapper::show_split_button(bool show) {
    if (video_split_) video_split_->show(show);
}

void dlg_wrapper::open_video_view(const session_info& session, int button_page) {
    if (!video_status_) {
        video_status_ = std::make_unique<dlg_video_status>(plugin_);
        if (!AddVirtualWindow(L"video_status_bar", video_status_.get())) video_status_.reset();
    }
    if (!video_toolbar_) {
        video_toolbar_ = std::make_unique<dlg_video_toolbar>(plugin_);
        if (!AddVirtualWindow(L"video_tool_bar", video_toolbar_.get())) video_toolbar_.reset();
    }
    if (video_status_) {
        video_status_->set_call_handle(session.line);
        video_status_->set_name(session.name);
        video_status_->set_duration(0);
    }
    if (video_toolbar_) {
        video_toolbar_->set_number(session.number);
        video_toolbar_->select_button_page(button_page);
    }
    if (!video_split_) {
        video_split_ = std::make_unique<split_video>(plugin_);
        if (!AddVirtualWindow(L"video_split", video_split_.get())) video_split_.reset();
        show_split_button(false);
    }
    // The peer's card shows until the call connects (button page 2).
    if (!video_peer_ && button_page != 2) {
        video_peer_ = std::make_unique<dlg_video_peer_info>();
        if (!AddVirtualWindow(L"video_peer_card", video_peer_.get())) video_peer_.reset();
    }
    if (video_peer_) {
        // A conference caller id is no person: the card shows the conference.
        const bool meeting = conference(session.number);
        video_peer_->set_face(meeting ? std::wstring(L"callpad/ico/conference_128x128.png")
                                      : get_avatar_path(plugin_.globals(), session.user_id));
        video_peer_->set_name(meeting ? text(L"conference") : session.name);
    }
    if (auto* card = m_PaintManager.FindControl(L"video_peer_card")) card->SetVisible(button_page != 2);
}

void dlg_wrapper::close_video_view() {
    for (UiLib::IVirtualWindow* page : std::initializer_list<UiLib::IVirtualWindow*>{
             video_status_.get(), video_toolbar_.get(), video_split_.get(), video_peer_.get()})
        if (page) RemoveVirtualWindow(page);
    video_status_.reset();
    video_toolbar_.reset();
    video_split_.reset();
    video_peer_.reset();
}

void dlg_wrapper::on_show_entry(uintptr_t kind, intptr_t entry) {
    if (kind == 0 && entry) {
        const auto* row = reinterpret_cast<const recent_call_list_item*>(entry);
        ensure_right_panel(3);
        auto* page = right_ ? static_cast<phone_user_info_panel*>(right_->find_page(3)) : nullptr;
        if (!page) return;
        page->set_conference(row->is_conference());
        page->set_numbers(row->numbers_text());
        page->set_names(row->names_text());
        page->set_parties(row->parties());
        page->load_user_history();
    } else if (kind == 1 && entry) {
        switch_page(1);
    } else if (kind == 2) {
        switch_page(4);
    }
}

void dlg_wrapper::on_select_page(const std::wstring& name) {
    if (name == L"opt_dial")
        switch_page(0);
    else if (name == L"opt_record")
        switch_page(2);
}

void dlg_wrapper::on_show_dial_pad() {
    if (left_ && left_->has_window()) {
        left_->select_option(0);
        left_->clear_selection();
    }
    switch_page(0);
}

// The settings window is the phone settings' own work; the option only keeps its state here.
void dlg_wrapper::show_settings(bool show) {
    QEL_LOG_DEBUG(L"dlg_wrapper::show_settings(): %d", int(show));
    if (show && !settings_) {
        settings_ = std::make_unique<dlg_setting>(plugin_, camera_page_);
        if (!AddVirtualWindow(L"settings_view", settings_.get())) {
            settings_.reset();
            return;
        }
        audio_settings_ = std::make_unique<dlg_audio_setting>(plugin_);
        if (!AddVirtualWindow(L"setting_page_0", audio_settings_.get())) audio_settings_.reset();
        camera_settings_ = std::make_unique<dlg_camera_setting>(plugin_);
        if (AddVirtualWindow(L"setting_page_1", camera_settings_.get()))
            camera_page_ = camera_settings_.get();
        else
            camera_settings_.reset();
    } else if (!show && settings_) {
        if (audio_settings_) {
            audio_settings_->stop_tests();
            RemoveVirtualWindow(audio_settings_.get());
        }
        if (camera_settings_) {
            camera_settings_->stop_preview();
            RemoveVirtualWindow(camera_settings_.get());
        }
        camera_page_ = nullptr;
        RemoveVirtualWindow(settings_.get());
        audio_settings_.reset();
        camera_settings_.reset();
        settings_.reset();
    }
    if (auto* view = m_PaintManager.FindControl(L"settings_view")) view->SetVisible(show);
    if (auto* body = m_PaintManager.FindControl(L"phone_body")) body->SetVisible(!show);
}

void dlg_wrapper::open_settings_page(int index) {
    auto* option = dynamic_cast<UiLib::COptionUI*>(settings_option_);
    if (option && !option->IsSelected()) {
        show_settings(true);
        option->Selected(true);
    }
    if (settings_) settings_->show_page(index);
    QEL_LOG_DEBUG(L"dlg_wrapper::open_settings_page(): page[%d]", index);
}

void dlg_wrapper::show_docks(bool show) {
    plugin_.events().PostEvent(EVT_PHONE_SHOW_DOCKS, 0, show ? 1 : 0);
}

void dlg_wrapper::message(const wchar_t* key) {
    UiLib::MessageBoxW::Show(GetHWND(), text(key).c_str(), text(L"msgbox_title").c_str(), UiLib::MessageBoxW::MBB_OK,
                             UiLib::MessageBoxW::MBI_WARNING);
}

void dlg_wrapper::OnClick(UiLib::TNotifyUI& msg) {
    const std::wstring name = msg.pSender->GetName().str();
    if (name == L"opt_callpad_set") {
        auto* option = dynamic_cast<UiLib::COptionUI*>(msg.pSender);
        // The toolkit has flipped the option before the click arrives.
        show_settings(option && option->IsSelected());
        return;
    }
    if (name == L"btnSysClose") {
        if (close_with_calls()) Close(int(close_destroys));
        return;
    }
    if (name == L"btnSysMin") {
        // The toolkit has no minimised state: the window goes out of sight as minimising does.
        if (sessions() && sessions()->active_call_count() > 0) show_docks(true);
        ShowWindow(false, false);
    }
}

bool dlg_wrapper::close_with_calls() {
    session_manager* manager = sessions();
    const int active = manager ? manager->active_call_count() : 0;
    if (active > 0) {
        UiLib::CDuiString tip;
        tip.Format(text(L"wnd_close_tip").c_str(), active);
        const std::wstring yes = text(L"btn_yes");
        const std::wstring no = text(L"btn_no");
        if (UiLib::MessageBoxW::Show(GetHWND(), tip.GetData(), text(L"msgbox_title").c_str(),
                                     UiLib::MessageBoxW::MBB_OKCANCEL, UiLib::MessageBoxW::MBI_NONE, 0, 0, yes.c_str(),
                                     no.c_str()) != UiLib::MessageBoxW::MBR_FIRST)
            return false;
        for (int i = 0; i < active; ++i) {
            session_info* session = first_active(*manager);
            if (!session) break;
            const std::wstring number = session->number;
            plugin_.docks().close_dock_dlg(number);
            session->video() ? hangup_video(number) : hangup_voice(number);
        }
    }
    if (manager) manager->stop_err_sound();
    return true;
}

UiLib::LRESULT dlg_wrapper::HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) {
    session_manager* manager = sessions();
    const bool calls = manager && manager->active_call_count() > 0;
    switch (uMsg) {
        case UiLib::WM_ACTIVATE:
            if (wParam != UiLib::WA_INACTIVE) {
                if (calls) show_docks(false);
            } else {
                UiLib::POINT cursor{};
                UiLib::RECT frame{};
                UiLib::GetCursorPos(&cursor);
                UiLib::GetWindowRect(GetHWND(), &frame);
                const bool outside = cursor.x < frame.left || cursor.x >= frame.right || cursor.y < frame.top ||
                                     cursor.y >= frame.bottom;
                if (!skip_next_deactivation_ && outside && calls) show_docks(true);
                skip_next_deactivation_ = false;
            }
            break;
        case UiLib::WM_SIZE:
            if (wParam == size_minimized && calls) show_docks(true);
            break;
        case UiLib::WM_CLOSE:
            if (wParam == 0) {
                ShowWindow(false, false);
                return 0;
            }
            break;
        case UiLib::WM_SYSCOMMAND:
            if (wParam == UiLib::SC_CLOSE) {
                if (close_with_calls()) Close(int(close_destroys));
                return 0;
            }
            break;
        case UiLib::WM_MOUSEMOVE:
            // The video area is a region of this window: moves over it are the video window's.
            if (page_ == 4) {
                const video_rect area = dlg_video();
                const int32_t x = UiLib::GET_X_LPARAM(lParam);
                const int32_t y = UiLib::GET_Y_LPARAM(lParam);
                if (x >= area.left && x < area.right && y >= area.top && y < area.bottom)
                    plugin_.events().SendEvent(UiLib::UINT(EVT_PHONE_VIDEO_MOUSE_MOVE), 0, 0);
            }
            break;
        case UiLib::WM_KEYDOWN:
            // F12 over a talking video call: its statistics.
            if (wParam == 123 && page_ == 4 && sessions() && sessions()->talking_video_session()) {
                open_line_info(plugin_, GetHWND());
                return 0;
            }
            break;
        case UiLib::WM_TIMER:
            if (right_ && right_->on_timer(unsigned(wParam))) return 0;
            if (wParam == voice_timer_id || wParam == video_timer_id || wParam == ring_back_timer_id) {
                on_timer(wParam);
                return 0;
            }
            break;
        default:
            break;
    }
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

void dlg_wrapper::on_timer(UiLib::UINT_PTR id) {
    session_manager* manager = sessions();
    if (!manager) return;
    if (id == voice_timer_id) {
        if (voice_page_view* page = right_ ? right_->voice_page() : nullptr)
            page->set_duration_text(format_duration(now_seconds() - manager->first_connect_time(), false));
    } else if (id == ring_back_timer_id) {
        const int active = manager->active_call_count();
        for (int i = 0; i < active; ++i) {
            session_info* session = manager->session_at(size_t(i));
            if (!session || session->direction != direction_out || session->state != state_calling) continue;
            if (session->GetRtpPlayerVolume() > ring_back_volume) manager->stop_ring_sound(ring_call_out);
        }
    } else if (id == video_timer_id) {
        session_info* session = manager->talking_video_session();
        if (session && video_status_) {
            video_status_->set_duration(now_seconds() - session->connect_time);
            video_status_->set_signal(manager->get_line_wifi_signal(session->line));
        }
    }
}

// Hanging up changes the list (a video call leaves it, the last voice call clears it): the
// next call still going is taken each time.
session_info* dlg_wrapper::first_active(const session_manager& manager) {
    for (size_t at = 0; session_info* session = manager.session_at(at); ++at)
        if (session->active()) return session;
    return nullptr;
}

void dlg_wrapper::mark_ended(session_info& session) {
    if (session.connect_time == 0)
        session.result = session.direction == direction_in ? result_incoming_ended_unanswered : result_not_answered;
    session.state = session.state == state_talking ? state_ended_talked : state_ended_untalked;
    session.end_time = now_seconds();
}

void dlg_wrapper::OnFinalMessage(UiLib::HWND hWnd) {
    unregister_events();
    if (audio_settings_) audio_settings_->stop_tests();
    if (session_manager* manager = sessions()) {
        const int active = manager->active_call_count();
        for (int i = 0; i < active; ++i) {
            session_info* session = first_active(*manager);
            if (!session) break;
            end_call(session->number, session->video(), call_end::window_closing);
        }
        manager->clear_sessions();
    }
    WindowImplBase::OnFinalMessage(hWnd);
    plugin_.forget_phone_window();
    delete this;
}

// --- the call flows

void dlg_wrapper::on_voice_call(const std::wstring& number) {
    session_manager* manager = sessions();
    if (!manager) return voice_call(number);
    if (manager->active_video_count() > 0) return message(L"msgbox_text_has_video_call");
    if (manager->has_active_incoming_voice()) return message(L"msgbox_text_has_callin");
    std::wstring key = number;
    normalise_number(key);
    // Only a call still going stops the request: an ended one's session takes the new call.
    if (manager->has_active_session(key)) {
        if (left_ && left_->has_window()) left_->select_first_entry();
        return;
    }
    if (manager->active_call_count() < max_voice_calls)
        voice_call(number);
    else
        message(L"msgbox_text_max_calling");
}

void dlg_wrapper::on_video_call(const std::wstring& number) {
    session_manager* manager = sessions();
    if (!manager) return video_call(number);
    if (manager->active_video_count() > 0)
        message(L"msgbox_text_has_video_call");
    else if (manager->active_voice_count() > 0)
        message(L"msgbox_text_has_voice_call");
    else
        video_call(number);
}

void dlg_wrapper::fill_dock(const session_info& session, const wchar_t* title, bool face_when_empty) {
    dlg_dock* dock = plugin_.docks().get_dock(session.number);
    if (!dock) return;
    dock->set_number(session.dialled_number);
    dock->set_title(text(title));
    dock->set_name(session.name);
    dock->set_user_id(session.user_id);
    const std::wstring face = get_avatar_path(plugin_.globals(), session.user_id);
    if (face_when_empty || !face.empty()) dock->set_face(face);
}

// The session manager when `number` may be dialled, with the normalised number in `key`: the SIP
// line is registered (else the dial page tells so), the number is digits and not one's own.
session_manager* dlg_wrapper::dial_target(const std::wstring& number, std::wstring& key) {
    session_manager* manager = sessions();
    if (number.empty()) return nullptr;
    if (manager) manager->stop_err_sound();
    // Without a session manager (the plug-in could not start its SIP side) there is no line either.
    if (!manager || plugin_.sip_unregistered()) {
        if (left_ && left_->has_window()) {
            left_->select_option(0);
            left_->clear_selection();
            if (right_) right_->show_dial_tip(text(L"tips_un_register_sip"));
        }
        return nullptr;
    }
    key = number;
    normalise_number(key);
    if (key.empty() || !is_digits_only(key)) return nullptr;
    if (std::wcstol(key.c_str(), nullptr, 10) == plugin_.globals().user_mgr.get_user_number()) return nullptr;
    return manager;
}

void dlg_wrapper::voice_call(const std::wstring& number) {
    std::wstring key;
    session_manager* manager = dial_target(number, key);
    if (!manager) return;
    if (manager->has_active_session(key)) {
        if (left_ && left_->has_window()) left_->select_first_entry();
        return;
    }
    if (manager->active_call_count() >= max_voice_calls) return;
    const uint32_t line = manager->dial(key);
    if (line == 0) return;
    std::wstring user_id;
    std::wstring name;
    find_peer(plugin_.globals(), key, user_id, name);
    if (name.empty()) name = text(L"stranger");

    session_info* session = manager->find_ended_session(key);
    if (!session && manager->session_count() > 2) {
        if ((session = manager->first_ended_session())) {
            session->dialled_number = number;
            session->number = key;
        }
    }
    if (session) {
        // A reused record carries the new call's media.
        session->UninitMedia();
        session->InitMedia(line);
    } else {
        auto made = manager->make_session(line);
        made->dialled_number = number;
        made->number = key;
        session = made.get();
        manager->add_session(std::move(made));
    }
    session->user_id = user_id;
    session->name = name;
    session->line = line;
    session->direction = direction_out;
    session->state = state_calling;
    session->media = media_voice;
    session->result = result_peer_ended;
    session->connect_time = 0;
    session->end_time = 0;
    session->start_time = now_seconds();
    if (manager->first_start_time() == 0) manager->set_first_start_time(session->start_time);

    const call_party party = party_of(*session);
    if (call_entry_view* entry = left_->find_or_add_call_entry(1)) {
        entry->set_call_status(manager->has_talking_voice() ? 2 : 0);
        entry->add_party(party);
    }
    left_->select_first_entry();
    switch_page(1);
    if (voice_page_view* page = right_->voice_page()) {
        page->add_or_update_tile(party);
        if (!manager->has_talking_voice()) page->set_status_text(text(L"call_out_ringing"));
        page->select_button_page(manager->session_count() < 2 ? 2 : 3);
    }
    fill_dock(*session, conference(key) ? L"conference_callout" : L"voice_callout", false);
    if (dlg_dock* dock = plugin_.docks().find_dock(key)) dock->select_buttons(0);
    manager->play_ring_sound(ring_call_out);
    UiLib::SetTimer(GetHWND(), ring_back_timer_id, 500);
}

void dlg_wrapper::video_call(const std::wstring& number) {
    std::wstring key;
    session_manager* manager = dial_target(number, key);
    if (!manager) return;
    if (manager->active_call_count() > 0 || manager->find_session(key)) return;
    const uint32_t line = manager->video_call(key);
    if (line == 0) {
        QEL_LOG_INFO(L"dlg_wrapper::video_call(): fail, phone[%zu]", key.size());
        return;
    }
    std::wstring user_id;
    std::wstring name;
    find_peer(plugin_.globals(), key, user_id, name);
    if (name.empty()) name = text(L"stranger");
    auto made = manager->make_session();
    made->dialled_number = number;
    made->number = key;
    made->user_id = user_id;
    made->name = name;
    made->line = line;
    made->direction = direction_out;
    made->state = state_calling;
    made->media = media_video;
    made->start_time = now_seconds();
    if (manager->first_start_time() == 0) manager->set_first_start_time(made->start_time);
    session_info* session = made.get();
    manager->add_session(std::move(made));

    switch_page(4);
    show_left_panel(false);
    open_video_view(*session, 0);
    manager->start_video_talk(line, GetHWND());
    const call_party party = party_of(*session);
    if (call_entry_view* entry = left_->find_or_add_call_entry(2)) {
        entry->set_call_status(0);
        entry->add_party(party);
    }
    fill_dock(*session, conference(key) ? L"conference_callout" : L"video_callout", false);
    if (dlg_dock* dock = plugin_.docks().find_dock(key)) dock->select_buttons(0);
    manager->play_ring_sound(ring_call_out);
}

// What an incoming voice call shows, rung or picked up at once: its tile, entry and dock. The
// rung call's dock covers the window with its overlay until it is answered.
session_info* dlg_wrapper::show_incoming_voice(session_manager& manager, const std::wstring& number,
                                               bool overlay) {
    session_info* session = manager.find_session(number);
    if (!session) return nullptr;
    switch_page(1);
    const call_party party = party_of(*session);
    if (voice_page_view* page = right_->voice_page()) {
        page->add_or_update_tile(party);
        page->set_status_text(text(L"call_in_ringing"));
        page->select_button_page(1);
        page->show_add_buttons(false);
    }
    if (call_entry_view* entry = left_->find_or_add_call_entry(1)) {
        entry->set_call_status(1);
        entry->add_party(party);
    }
    fill_dock(*session, conference(number) ? L"conference_callin" : L"voice_callin", overlay);
    if (dlg_dock* dock = plugin_.docks().find_dock(number)) {
        if (overlay) dock->set_overlay(true, true);
        dock->select_buttons(1);
        dock->start_slide_in();
    }
    return session;
}

void dlg_wrapper::on_incoming_voice(const std::wstring& number) {
    session_manager* manager = sessions();
    if (manager && show_incoming_voice(*manager, number, true)) manager->play_ring_sound(ring_call_in);
}

void dlg_wrapper::on_voice_auto_pickup(const std::wstring& number) {
    QEL_TRACE_SCOPE(L"dlg_wrapper::on_voice_auto_pickup()");
    session_manager* manager = sessions();
    if (!manager) return;
    if (session_info* session = show_incoming_voice(*manager, number, false)) manager->answer(session->line);
}

void dlg_wrapper::on_voice_connected(const std::wstring& number) {
    session_manager* manager = sessions();
    session_info* session = manager ? manager->find_session(number) : nullptr;
    if (!session) return;
    const bool sound = manager->start_media(*session);
    switch_page(1);
    if (voice_page_view* page = right_->voice_page()) {
        page->set_tile_state(session->dialled_number, 2);
        page->select_button_page(manager->session_count() == 1 ? 2 : 3);
    }
    left_->select_first_entry();
    if (call_entry_view* entry = left_->find_call_entry(1)) entry->set_call_status(2);
    if (dlg_dock* dock = plugin_.docks().find_dock(number)) {
        dock->set_title(text(conference(number) ? L"conference_talking" : L"voice_talking"));
        dock->select_buttons(0);
        dock->set_overlay(true, false);
    }
    UiLib::SetTimer(GetHWND(), voice_timer_id, 1000);
    // Last: nothing of this flow runs after the box's loop, in which the window may go.
    if (!sound) message(L"msgbox_text_no_sound_device");
}

void dlg_wrapper::on_video_connected(const std::wstring& number) {
    session_manager* manager = sessions();
    session_info* session = manager ? manager->find_session(number) : nullptr;
    if (!session) return;
    if (auto* option = dynamic_cast<UiLib::COptionUI*>(settings_option_); option && option->IsSelected()) {
        show_settings(false);
        option->Selected(false);
    }
    switch_page(4);
    show_left_panel(false);
    // An incoming call's media starts once it connects; an outgoing one's when it was dialled.
    if (session->direction == direction_in) manager->start_video_talk(session->line, GetHWND());
    open_video_view(*session, 2);
    manager->set_video_layout(0);
    manager->start_video_media();
    if (call_entry_view* entry = left_->find_or_add_call_entry(2)) {
        entry->set_call_status(2);
        entry->add_party(party_of(*session));
    }
    if (dlg_dock* dock = plugin_.docks().find_dock(number)) {
        dock->set_title(text(L"video_talking"));
        dock->select_buttons(0);
        dock->set_overlay(false, false);
    }
    UiLib::SetTimer(GetHWND(), video_timer_id, 1000);
}

void dlg_wrapper::end_last_voice_call(const session_info& session) {
    session_manager* manager = sessions();
    UiLib::KillTimer(GetHWND(), voice_timer_id);
    UiLib::KillTimer(GetHWND(), ring_back_timer_id);
    manager->set_last_end_time(session.end_time);
    manager->write_call_records();
}

void dlg_wrapper::end_call(std::wstring number, bool video, call_end how, uint32_t line) {
    session_manager* manager = sessions();
    if (!manager) return;
    const bool by_user = how == call_end::hung_up;
    // A video call the peer ended has left the list with its record; every other ending needs its session.
    const bool session_gone = video && how == call_end::by_peer;
    session_info* session = session_gone ? nullptr : manager->find_session(number);
    if (!session_gone && !session) return;
    if (session) {
        // The line is read before the session may go with the list.
        line = session->line;
        const ring_channel ring = session->direction == direction_in ? ring_call_in : ring_call_out;
        if (how != call_end::by_peer) mark_ended(*session);
        if (video) {
            manager->write_call_record(number);
            manager->remove_session(number);
        } else {
            if (how == call_end::window_closing) manager->write_call_record(number);
            session->UninitMedia();
        }
        if (by_user && (video || manager->active_call_count() == 0)) manager->stop_ring_sound(ring);
    }
    if (video) {
        manager->destroy_video_talk();
        if (how != call_end::window_closing) {
            close_video_view();
            show_left_panel(true);
            left_->remove_call_entry(2);
            left_->load_recent_calls();
            UiLib::KillTimer(GetHWND(), video_timer_id);
        }
    } else if (how != call_end::window_closing) {
        if (manager->active_call_count() > 0) {
            if (voice_page_view* page = right_->voice_page()) page->set_tile_state(session->dialled_number, 3);
        } else {
            if (manager->session_count() > 1)
                QEL_LOG_DEBUG(by_user ? L"dlg_wrapper::hangup_voice(): multi voice, hangup last phone, -> [%zu]"
                                      : L"dlg_wrapper::on_voice_end(): multi voice, last phone end, -> [%zu]",
                              number.size());
            end_last_voice_call(*session);
            manager->clear_sessions();
            right_->remove_page(1);
            left_->remove_call_entry(1);
            left_->load_recent_calls();
        }
    }
    if (by_user)
        QEL_LOG_DEBUG(video ? L"click hangup video, do hangup [%zu]" : L"click hangup voice, do hangup [%zu]",
                      number.size());
    manager->hangup(line);
    if (by_user) manager->play_hangup_tone();
}

void dlg_wrapper::hangup_voice(const std::wstring& number) {
    end_call(number, false, call_end::hung_up);
}

void dlg_wrapper::hangup_video(const std::wstring& number) {
    end_call(number, true, call_end::hung_up);
}

void dlg_wrapper::on_voice_end(const std::wstring& number) {
    end_call(number, false, call_end::by_peer);
}

void dlg_wrapper::on_video_end(const std::wstring& number, uint32_t line) {
    end_call(number, true, call_end::by_peer, line);
}

void dlg_wrapper::on_ev_voip_offline() {
    QEL_TRACE_SCOPE(L"dlg_wrapper::on_ev_voip_offline()");
    session_manager* manager = sessions();
    if (!manager) return;
    const int active = manager->active_call_count();
    for (int i = 0; i < active; ++i) {
        session_info* session = first_active(*manager);
        if (!session) {
            QEL_LOG_DEBUG(L"dlg_wrapper::on_ev_voip_offline(): session not found");
            break;
        }
        if (session->state == state_calling)
            manager->stop_ring_sound(session->direction == direction_in ? ring_call_in : ring_call_out);
        const std::wstring number = session->number;
        plugin_.docks().close_dock_dlg(number);
        session->video() ? hangup_video(number) : hangup_voice(number);
    }
}

}  // namespace qel::callpad
