#include "voice_session_panel.h"

#include "callpad_events.h"
#include "callpad_plugin.h"
#include "interface/sound_card_interface.h"
#include "tilelayout_item.h"
#include "uilib/paint_manager.h"
#include "uilib/tab_layout.h"
#include "uilib/window.h"
#include "uilib/window_impl_base.h"
#include "volume_controls.h"

namespace qel::callpad {

const UiLib::CNotifyPump::MessageMap* voice_session_panel::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", nullptr, &voice_session_panel::on_click),
                                 On(L"buttonhot", L"btn_voice_speaker", &voice_session_panel::on_button_hot)}};
    return &map;
}

UiLib::CControlUI* voice_session_panel::control(const wchar_t* name) const {
    return GetPaintManager() ? GetPaintManager()->FindControl(name) : nullptr;
}

UiLib::CControlUI* voice_session_panel::CreateControl(UiLib::LPCTSTR pstrClass) {
    return std::wstring(pstrClass) == L"VolumeButton" ? new volume_button : nullptr;
}

void voice_session_panel::on_button_hot(UiLib::TNotifyUI&) {
    show_volume_slider();
}

void voice_session_panel::show_volume_slider() {
    UiLib::CControlUI* speaker = control(L"btn_voice_speaker");
    UiLib::WindowImplBase* window = GetWindowBase();
    if (!speaker || !window) return;
    const UiLib::RECT button = speaker->GetPos();
    UiLib::POINT at{button.left - 6, button.bottom};
    UiLib::ClientToScreen(window->GetHWND(), &at);
    auto* slider = new volume_slider(plugin_, *this);
    // A failed creation's final message took the object.
    slider->open(window->GetHWND(), at);
}

void voice_session_panel::DoInitVirtualWnd() {
    buttons_ = dynamic_cast<UiLib::CTabLayoutUI*>(control(L"tab_session_btn"));
    tile_layout_ = dynamic_cast<UiLib::CContainerUI*>(control(L"tile_layout"));
    if (auto* label = control(L"lbl_duration")) label->SetText(status_text_.c_str());
    if (sound::isound_card_svc* sound = plugin_.sound()) {
        const int32_t muted = sound->get_mute_b(1);
        if (muted != -1) {
            if (auto* c = control(L"btn_voice_speaker_mute")) c->SetVisible(muted != 0);
            if (auto* c = control(L"btn_voice_speaker")) c->SetVisible(muted == 0);
        }
    }
    if (auto* users = dynamic_cast<UiLib::CTabLayoutUI*>(control(L"tab_session_user"))) users->SelectItem(0);
}

void voice_session_panel::add_or_update_tile(const call_party& party) {
    for (tilelayout_item* tile : tiles_) {
        if (tile->get_number() != party.number) continue;
        if (tile->get_state() == 3) set_tile_state(party.number, 0);
        return;
    }
    if (tiles_.size() < max_tiles && tile_layout_) {
        auto* tile = new tilelayout_item(plugin_);
        if (!tile_layout_->Add(tile)) {
            delete tile;
            return;
        }
        tiles_.push_back(tile);
        tile->set_info(party);
        tile->set_state(0);
        tile->refresh();
        set_tile_state(party.number, 0);
        static constexpr int lefts[] = {235, 140, 57};
        tile_layout_->SetInset(UiLib::RECT{lefts[tiles_.size() - 1], 75, 0, 0});
        return;
    }
    for (tilelayout_item* tile : tiles_) {
        if (tile->get_state() != 3) continue;
        tile->set_info(party);
        set_tile_state(party.number, 0);
        tile->refresh();
        return;
    }
}

void voice_session_panel::set_tile_state(const std::wstring& number, int state) {
    for (tilelayout_item* tile : tiles_) {
        if (tile->get_number() != number) continue;
        tile->set_state(state);
        break;
    }
    session_manager* sessions = plugin_.sessions();
    if (sessions && !sessions->has_active_incoming_voice()) show_add_buttons(sessions->active_call_count() < 3);
}

void voice_session_panel::set_status_text(const std::wstring& text) {
    status_text_ = text;
    set_duration_text(text);
}

void voice_session_panel::set_duration_text(const std::wstring& text) {
    if (auto* label = control(L"lbl_duration")) label->SetText(text.c_str());
}

std::wstring voice_session_panel::duration_text() const {
    auto* label = control(L"lbl_duration");
    return label ? label->GetText().str() : std::wstring();
}

void voice_session_panel::select_button_page(int page) {
    if (buttons_) buttons_->SelectItem(page);
}

void voice_session_panel::show_add_buttons(bool show) {
    for (const wchar_t* name : {L"btn_session_add", L"lbl_session_add"})
        if (auto* c = control(name)) c->SetVisible(show);
}

void voice_session_panel::swap(const wchar_t* hide, const wchar_t* show) {
    if (auto* c = control(hide)) c->SetVisible(false);
    if (auto* c = control(show)) c->SetVisible(true);
}

void voice_session_panel::mute_speaker() {
    swap(L"btn_voice_speaker", L"btn_voice_speaker_mute");
    if (sound::isound_card_svc* sound = plugin_.sound()) sound->set_mute_b(true);
}

void voice_session_panel::hang_up_number(const std::wstring& number) {
    session_manager* sessions = plugin_.sessions();
    session_info* session = sessions ? sessions->find_session(number) : nullptr;
    if (session) plugin_.post_number(EVT_PHONE_HANGUP_VOICE, session->number.c_str());
}

void voice_session_panel::on_click(UiLib::TNotifyUI& msg) {
    const std::wstring name = msg.pSender->GetName().str();
    sound::isound_card_svc* sound = plugin_.sound();
    session_manager* sessions = plugin_.sessions();
    tilelayout_item* single = tiles_.size() == 1 ? tiles_[0] : nullptr;
    if (name == L"btn_single_cancel" || name == L"btn_single_reject" || name == L"btn_single_hangup") {
        if (single) hang_up_number(single->get_number_normalised());
    } else if (name == L"btn_single_in_accept") {
        session_info* session = single && sessions ? sessions->find_session(single->get_number_normalised()) : nullptr;
        if (session) sessions->answer(session->line);
    } else if (name == L"btn_voice_mic") {
        swap(L"btn_voice_mic", L"btn_voice_mic_mute");
        if (sound) sound->set_mute_a(true);
    } else if (name == L"btn_voice_mic_mute") {
        swap(L"btn_voice_mic_mute", L"btn_voice_mic");
        if (sound) sound->set_mute_a(false);
    } else if (name == L"btn_voice_speaker") {
        mute_speaker();
    } else if (name == L"btn_voice_speaker_mute") {
        swap(L"btn_voice_speaker_mute", L"btn_voice_speaker");
        if (sound) sound->set_mute_b(false);
    } else if (name == L"btn_multi_hangup" && sessions) {
        for (tilelayout_item* tile : tiles_) {
            session_info* session = sessions->find_session(tile->get_number_normalised());
            if (session && session->state != state_ended_talked && session->state != state_ended_untalked)
                hang_up_number(session->number);
        }
    }
}

}  // namespace qel::callpad
