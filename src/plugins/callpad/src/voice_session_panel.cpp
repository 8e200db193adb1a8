/*
 * Runs the page of the voice calls: it keeps a row of party tiles and turns clicks and menu
 * choices into requests to the session manager, the sound service or the plugin's events. Tiles
 * can be added only after DoInitVirtualWnd has found the tile layout. A tile in state 3 counts as
 * free and may be given to another party. A click takes the tile's number, finds the session by it
 * and then acts on that session. menu_tile_ links a click on a tile to the menu callbacks that
 * follow, so it is set before the menu opens.
 */
#include "voice_session_panel.h"

#include "call_actions.h"
#include "callpad_events.h"
#include "interface/container_impl.h"
#include "interface/info_card_interface.h"
#include "interface/module_ids.h"
#include "number_helpers.h"
#include "page_control.h"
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
    // (A tile's round head reaches on_click too: its name tells it.)
    return &map;
}

UiLib::CControlUI* voice_session_panel::control(const wchar_t* name) const {
    return page_control(*this, name);
}

// Creates the one custom control class of this skin; null for other names means the page does not
// make them.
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
    // The callback captures this object, so alive_ is passed with it to show whether the page
    // still exists.
    volume_slider::open_at(plugin_, window->GetHWND(), *speaker, L"callpad/voice_volume_slider.xml", alive_,
                           [this] { mute_speaker(); });
}

void voice_session_panel::DoInitVirtualWnd() {
    // Both pointers stay null if the skin lacks the control or has another type there; the methods
    // that add tiles and select button pages test for that.
    buttons_ = dynamic_cast<UiLib::CTabLayoutUI*>(control(L"tab_session_btn"));
    tile_layout_ = dynamic_cast<UiLib::CTileLayoutUI*>(control(L"tile_layout"));
    // A status set before the page was built had no label to go to, so the stored text is shown
    // now.
    if (auto* label = control(L"lbl_duration")) label->SetText(status_text_.c_str());
    if (sound::isound_card_svc* sound = plugin_.sound()) {
        const int32_t muted = sound->get_mute_b(1);
        // At -1 both buttons keep the skin's visibility. Otherwise 0 shows the plain speaker
        // button and other values show the muted one.
        if (muted != -1) {
            if (auto* c = control(L"btn_voice_speaker_mute")) c->SetVisible(muted != 0);
            if (auto* c = control(L"btn_voice_speaker")) c->SetVisible(muted == 0);
        }
    }
    if (auto* users = dynamic_cast<UiLib::CTabLayoutUI*>(control(L"tab_session_user"))) users->SelectItem(0);
}

// Tries three things in turn: a tile that already has this number, a new tile while there are
// fewer than three, then the first tile in state 3. With tiles A in state 0, B in state 3 and C in
// state 0, a new party D takes over B's tile. If all three are in use, the party gets no tile.
void voice_session_panel::add_or_update_tile(const call_party& party) {
    for (tilelayout_item* tile : tiles_) {
        if (tile->get_number() != party.number) continue;
        // The same party calling again brings its finished tile back to state 0; a tile in another
        // state is left as it is.
        if (tile->get_state() == 3) set_tile_state(party.number, 0);
        return;
    }
    if (tiles_.size() < max_tiles && tile_layout_) {
        auto* tile = new tilelayout_item(plugin_);
        // A tile the layout refused has no other holder and is deleted here. Once added it belongs
        // to the layout, and tiles_ keeps only a plain pointer that this class does not delete.
        if (!tile_layout_->Add(tile)) {
            delete tile;
            return;
        }
        tiles_.push_back(tile);
        tile->set_info(party);
        tile->set_state(0);
        tile->refresh();
        // The tile already has state 0; this call is made for its other effect, bringing the add
        // buttons up to date.
        set_tile_state(party.number, 0);
        fit_tile_layout();
        return;
    }
    for (tilelayout_item* tile : tiles_) {
        if (tile->get_state() != 3) continue;
        // The new party's details go in first, because set_tile_state finds the tile by its number
        // and would miss it under the old one.
        tile->set_info(party);
        set_tile_state(party.number, 0);
        tile->refresh();
        return;
    }
}

// One column a tile, and the row exactly as wide as its tiles between the page's flexible margins, so
// the tiles stand whole and centred at any window width (fixed left insets cut them in a narrow one).
void voice_session_panel::fit_tile_layout() {
    // Needs at least one tile and a layout that was found, which its caller ensures. Three tiles
    // take three tile widths and two gaps; a single tile has no gap.
    const int count = static_cast<int>(tiles_.size());
    tile_layout_->SetColumns(count);
    tile_layout_->SetFixedWidth(count * tilelayout_item::width + (count - 1) * tile_layout_->GetChildPadding());
}

// Only the first tile with the number changes. The add buttons are updated even when no tile
// matches, since the number of active calls may have changed anyway.
void voice_session_panel::set_tile_state(const std::wstring& number, int state) {
    for (tilelayout_item* tile : tiles_) {
        if (tile->get_number() != number) continue;
        tile->set_state(state);
        break;
    }
    session_manager* sessions = plugin_.sessions();
    // While a voice call is ringing in, the add buttons are left as they are. Otherwise two active
    // calls show them and three hide them.
    if (sessions && !sessions->has_active_incoming_voice()) show_add_buttons(sessions->active_call_count() < 3);
}

// Unlike set_duration_text, this keeps the text, so that it survives until the page is built.
void voice_session_panel::set_status_text(const std::wstring& text) {
    status_text_ = text;
    set_duration_text(text);
}

void voice_session_panel::set_duration_text(const std::wstring& text) {
    if (auto* label = control(L"lbl_duration")) label->SetText(text.c_str());
}

// Reads the label back, so it gives whichever was written last, the status or the running time.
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

// Serves both the speaker button and the volume pop-up's callback. The buttons change even without
// a sound service.
void voice_session_panel::mute_speaker() {
    swap(L"btn_voice_speaker", L"btn_voice_speaker_mute");
    if (sound::isound_card_svc* sound = plugin_.sound()) sound->set_mute_b(true);
}

void voice_session_panel::hang_up_number(const std::wstring& number) {
    session_manager* sessions = plugin_.sessions();
    session_info* session = sessions ? sessions->find_session(number) : nullptr;
    // The event carries the number stored in the session, not the one passed in, which may be
    // written differently. Without a session nothing is posted.
    if (session) plugin_.post_number(EVT_PHONE_HANGUP_VOICE, session->number.c_str());
}

void voice_session_panel::on_click(UiLib::TNotifyUI& msg) {
    const std::wstring name = msg.pSender->GetName().str();
    sound::isound_card_svc* sound = plugin_.sound();
    session_manager* sessions = plugin_.sessions();
    // Set only when there is exactly one tile, so the buttons of a single call do nothing when
    // there are none or several.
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
    } else if (name == L"round_head") {
        // The heads of all tiles share this name, so on_tile_click works out which tile was meant
        // from the sender's parents.
        on_tile_click(msg);
    } else if (name == L"btn_session_add") {
        popup_menu(L"callpad/menu_session_add.xml", msg.ptMouse);
    } else if (name == L"btn_single_in_im" || name == L"btn_single_out_im" || name == L"btn_single_im") {
        session_info* session = single && sessions ? sessions->find_session(single->get_number_normalised()) : nullptr;
        // The party comes from the session, not from the tile, and carries the number as it was
        // dialled.
        if (session) open_single_chat(plugin_, owner(), call_party{session->user_id, session->name, session->dialled_number});
    } else if (name == L"btn_multi_im") {
        std::vector<call_party> parties;
        // Finished tiles are included too: the state is not looked at here, unlike in add_people.
        for (tilelayout_item* tile : tiles_) parties.push_back(party_of(*tile));
        chat_with_all(plugin_, owner(), parties);
    } else if (name == L"btn_multi_hangup" && sessions) {
        for (tilelayout_item* tile : tiles_) {
            session_info* session = sessions->find_session(tile->get_number_normalised());
            // A tile can outlast its call, so sessions in either ended state are passed over and
            // only the others are hung up.
            if (session && session->state != state_ended_talked && session->state != state_ended_untalked)
                hang_up_number(session->number);
        }
    }
}

voice_session_panel::~voice_session_panel() = default;

UiLib::HWND voice_session_panel::owner() const {
    return GetWindowBase() ? GetWindowBase()->GetHWND() : nullptr;
}

call_party voice_session_panel::party_of(const tilelayout_item& tile) const {
    return call_party{tile.get_id(), tile.get_name(), tile.get_number()};
}

void voice_session_panel::on_tile_click(UiLib::TNotifyUI& msg) {
    // Cleared first so that a failed search cannot leave the tile of an earlier click as the
    // menu's target.
    menu_tile_ = nullptr;
    // The sender is the round head inside a tile, so the search climbs from parent to parent until
    // a control proves to be a tile.
    for (UiLib::CControlUI* up = msg.pSender; up && !menu_tile_; up = up->GetParent())
        menu_tile_ = dynamic_cast<tilelayout_item*>(up);
    popup_menu(L"callpad/menu_session_item.xml", msg.ptMouse);
}

void voice_session_panel::popup_menu(const wchar_t* skin, UiLib::POINT client_point) {
    UiLib::POINT at = client_point;
    // Mouse points in notifications are relative to the window, while the menu is placed in screen
    // coordinates.
    UiLib::ClientToScreen(owner(), &at);
    menu_keeper_.Popup(skin, at, 1, owner());
}

void voice_session_panel::OnMenuItemInit(UiLib::CMenuElementUI* element) {
    session_manager* sessions = plugin_.sessions();
    session_info* session = menu_tile_ && sessions ? sessions->find_session(menu_tile_->get_number_normalised()) : nullptr;
    if (!session || !element) return;
    const std::wstring name = element->GetName().str();
    // Leaves the one action that fits: an active call loses "menu_redial", a finished one loses
    // "menu_hangup". With no tile or no session the method has already returned and both stay.
    if (session->active() ? name == L"menu_redial" : name == L"menu_hangup") element->SetVisible(false);
}

// Both menus report here. The items that act on a party test menu_tile_ first; opening the dial
// pad and choosing people need no tile.
void voice_session_panel::OnMenuItemClick(UiLib::LPCTSTR item) {
    const std::wstring name = item ? item : L"";
    if (name == L"menu_chat") {
        if (menu_tile_) open_single_chat(plugin_, owner(), party_of(*menu_tile_));
    } else if (name == L"menu_hangup") {
        if (menu_tile_) hang_up_number(menu_tile_->get_number_normalised());
    } else if (name == L"menu_redial") {
        // Redialling uses the tile's number as it stands, not the normalised form used to find
        // sessions, and an empty number is not dialled.
        if (menu_tile_ && !menu_tile_->get_number().empty())
            plugin_.post_number(EVT_PHONE_VOICE_CALL, menu_tile_->get_number().c_str());
    } else if (name == L"menu_show_info") {
        show_info_card();
    } else if (name == L"menu_open_dail") {
        plugin_.events().SendEvent(EVT_PHONE_SHOW_DIAL_PAD);
    } else if (name == L"menu_open_choose_user") {
        add_people();
    }
}

void voice_session_panel::show_info_card() {
    if (!menu_tile_) return;
    if (!is_known_person(plugin_.globals(), menu_tile_->get_id())) {
        // The language text is used as a format string, so it has to take two strings, the number
        // first and then the name.
        UiLib::CDuiString text;
        text.Format(plugin_.language(L"callpad", L"msgbox_text_no_person_info").c_str(),
                    menu_tile_->get_number().c_str(), menu_tile_->get_name().c_str());
        return show_call_box(plugin_, owner(), text.GetData());
    }
    // The interface is released after the card has been asked for, so the pointer must not be used
    // or kept beyond that. If it is not found, no card opens.
    auto* cards = static_cast<popkit::dlg_info_card_interface*>(
        plugin_.find_interface(kx::module_ids::popkit, popkit::dlg_info_card_interface::interface_name));
    if (!cards) return;
    cards->show_user_card(menu_tile_->get_id().c_str(), 0);
    cards->release();
}

void voice_session_panel::add_people() {
    session_manager* sessions = plugin_.sessions();
    // The same limit that hides the add buttons, tested again because another call may have become
    // active while the menu was open.
    if (!sessions || sessions->active_call_count() >= 3) return;
    kx::istr2str_map_impl here;
    // Collects number and name of the parties still in the calls. Tiles in state 3 are left out,
    // so a party whose call is over is not passed on as present.
    for (tilelayout_item* tile : tiles_)
        if (tile->get_state() != 3) here.insert(tile->get_number().c_str(), tile->get_name().c_str(), true);
    choose_and_call_users(plugin_, owner(), &here);
}

}  // namespace qel::callpad
