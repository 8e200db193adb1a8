/*
 * Handles the video call's pages in the phone window: the status bar, the toolbar, the peer's card
 * and the call list toggle. Clicks arrive through each page's message map and are told apart by
 * the sender's control name. The toolbar holds only the call's number and looks the session up at
 * the moment of a click, so a call that has ended is simply not found. The session manager and the
 * sound service are fetched from the plugin at each use and tested for null, and a control missing
 * from the skin is skipped.
 */
#include "video_windows.h"

#include <iterator>

#include "callpad_events.h"
#include "callpad_plugin.h"
#include "face_image.h"
#include "interface/sound_card_interface.h"
#include "number_helpers.h"
#include "page_control.h"
#include "session_manager.h"
#include "uilib/label.h"
#include "uilib/tab_layout.h"
#include "uilib/window_geometry.h"
#include "uilib/window_impl_base.h"
#include "video_line_info.h"
#include "volume_controls.h"

namespace qel::callpad {

namespace {

// The resolution menu's items in the order of the session manager's presets, with the text of
// the button for each.
struct resolution_item {
    // The menu element's name, compared with the name that OnMenuItemClick receives.
    const wchar_t* item;
    // The key of the button's text in the language table, not the text itself.
    const wchar_t* text_key;
};
constexpr const wchar_t* default_face = L"callpad/ico/face_100x100.png";

// An item's position here is the number given to set_video_resolution, so reordering or inserting
// an entry changes which preset is chosen: "menu_resolution_ld" is entry 3.
constexpr resolution_item resolution_items[] = {
    {L"menu_resolution_fhd", L"resolution_FHD"},       {L"menu_resolution_hd", L"resolution_HD"},
    {L"menu_resolution_sd", L"resolution_SD"},         {L"menu_resolution_ld", L"resolution_LD"},
    {L"menu_resolution_normal", L"resolution_normal"}, {L"menu_resolution_auto", L"resolution_auto"},
};

void set_text(const UiLib::IVirtualWindow& page, const wchar_t* name, const std::wstring& text) {
    if (UiLib::CControlUI* control = page_control(page, name)) control->SetText(text.c_str());
}

}  // namespace

const UiLib::CNotifyPump::MessageMap* dlg_video_status::GetMessageMap() const {
    // Static because the caller gets a pointer to it, which must stay valid after the call
    // returns.
    static const MessageMap map{nullptr, {On(L"click", nullptr, &dlg_video_status::on_click)}};
    return &map;
}

void dlg_video_status::set_name(const std::wstring& name) {
    set_text(*this, L"lbl_name", name);
}

void dlg_video_status::set_duration(int64_t seconds) {
    set_text(*this, L"lbl_duration", format_duration(seconds, true));
}

void dlg_video_status::set_signal(int level) {
    // The check comes first so that no picture name outside signal0 to signal5 is ever built.
    if (level < 0 || level > 5) return;
    UiLib::CControlUI* wifi = page_control(*this, L"btn_wifi");
    if (!wifi) return;
    // Level 3 gives "file='callpad/video/signal3.png' dest='4,4,20,20'", a 16 by 16 picture set 4
    // pixels in from the button's left and top edges.
    wifi->SetBkImage(
        (L"file='callpad/video/signal" + std::to_wstring(level) + L".png' dest='4,4,20,20'").c_str());
    // Recorded only once the picture has been set, so signal() tells the level on show and stays
    // -1 until the first one.
    signal_ = level;
}

void dlg_video_status::on_click(UiLib::TNotifyUI& msg) {
    if (!msg.pSender || msg.pSender->GetName() != L"btn_wifi") return;
    if (UiLib::WindowImplBase* window = GetWindowBase()) open_line_info(plugin_, window->GetHWND());
}

void open_line_info(callpad_plugin& plugin, UiLib::HWND phone_window) {
    UiLib::RECT over{};
    UiLib::GetWindowRect(phone_window, &over);
    dlg_video_line_info::show_modal(
        plugin,
        [&plugin](video_call_stats& out) {
            // The manager is looked up at each call instead of being captured, so without one the
            // statistics are left as they came in.
            if (session_manager* manager = plugin.sessions()) manager->fill_video_stats(out);
        },
        phone_window, over);
}

const UiLib::CNotifyPump::MessageMap* dlg_video_toolbar::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", nullptr, &dlg_video_toolbar::on_click),
                                 On(L"buttonhot", L"btn_video_speaker", &dlg_video_toolbar::on_speaker_hot)}};
    return &map;
}

// Lets the skin use a "VolumeButton" element. Null for other class names means this page does not
// create them.
UiLib::CControlUI* dlg_video_toolbar::CreateControl(UiLib::LPCTSTR pstrClass) {
    return std::wstring(pstrClass) == L"VolumeButton" ? new volume_button : nullptr;
}

// The pop-up's callback captures this object, so alive_ goes along with it to show whether the
// toolbar still exists. The callback can only mute; unmuting goes through the button.
void dlg_video_toolbar::on_speaker_hot(UiLib::TNotifyUI& msg) {
    UiLib::WindowImplBase* window = GetWindowBase();
    if (!msg.pSender || !window) return;
    volume_slider::open_at(plugin_, window->GetHWND(), *msg.pSender, L"callpad/video_volume_slider.xml", alive_,
                           [this] { mute_speaker(true); });
}

// Exactly one of the two speaker buttons is meant to show at a time. The buttons change even when
// there is no sound service to pass the state to.
void dlg_video_toolbar::mute_speaker(bool mute) {
    swap(mute ? L"btn_video_speaker" : L"btn_video_speaker_mute", mute ? L"btn_video_speaker_mute" : L"btn_video_speaker");
    if (sound::isound_card_svc* sound = plugin_.sound()) sound->set_mute_b(mute);
}

void dlg_video_toolbar::DoInitVirtualWnd() {
    // Matches the initial value of resolution_item_, so the button and the item marked in the menu
    // agree from the start. Only the text is set here; no preset is sent to the session manager.
    set_text(*this, L"btn_video_resolution", plugin_.language(L"callpad", L"resolution_HD"));
    for (const auto& [name, key] :
         {std::pair{L"btn_video_accept", L"video_accept"}, std::pair{L"btn_video_reject", L"video_reject"},
          std::pair{L"btn_video_cancel", L"video_cancel"}, std::pair{L"btn_video_hangup", L"video_hangup"}})
        set_text(*this, name, plugin_.language(L"callpad", key));
    sound::isound_card_svc* sound = plugin_.sound();
    if (!sound) return;
    // The speaker may already be muted before this call, so the pair of buttons takes its first
    // state from the sound service. Without the service the skin's own visibility stays.
    const bool muted = sound->get_mute_b(1) != 0;
    if (UiLib::CControlUI* mute = page_control(*this, L"btn_video_speaker_mute")) mute->SetVisible(muted);
    if (UiLib::CControlUI* speaker = page_control(*this, L"btn_video_speaker")) speaker->SetVisible(!muted);
}

void dlg_video_toolbar::select_button_page(int page) {
    // The cast also covers a missing control or one of another type: the page choice is then
    // ignored.
    if (auto* tab = dynamic_cast<UiLib::CTabLayoutUI*>(page_control(*this, L"tab_video_btn")))
        tab->SelectItem(page);
}

void dlg_video_toolbar::swap(const wchar_t* hide, const wchar_t* show) {
    if (UiLib::CControlUI* shown = page_control(*this, show)) shown->SetVisible(true);
    if (UiLib::CControlUI* hidden = page_control(*this, hide)) hidden->SetVisible(false);
}

// A name that is not in the table falls through the loop and changes nothing, which
// OnMenuItemClick relies on. "menu_resolution_sd" matches at i = 2, so the button shows the
// "resolution_SD" text and the manager gets 2.
void dlg_video_toolbar::choose_resolution(const std::wstring& item) {
    for (size_t i = 0; i < std::size(resolution_items); ++i) {
        if (item != resolution_items[i].item) continue;
        set_text(*this, L"btn_video_resolution", plugin_.language(L"callpad", resolution_items[i].text_key));
        if (session_manager* manager = plugin_.sessions()) manager->set_video_resolution(int(i));
        resolution_item_ = item;
        return;
    }
}

void dlg_video_toolbar::on_click(UiLib::TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName().str();
    session_manager* manager = plugin_.sessions();
    sound::isound_card_svc* sound = plugin_.sound();
    if (name == L"btn_video_accept") {
        // answer takes a line, not a number, hence the lookup; nothing happens if the call has
        // gone meanwhile.
        if (session_info* session = manager ? manager->find_session(number_) : nullptr)
            manager->answer(session->line);
    } else if (name == L"btn_video_cancel" || name == L"btn_video_reject" || name == L"btn_video_hangup") {
        // Cancelling, rejecting and hanging up differ only in the button shown, so all three post
        // the same event, and only while the session exists.
        if (manager && manager->find_session(number_))
            plugin_.post_number(EVT_PHONE_HANGUP_VIDEO, number_.c_str());
    } else if (name == L"btn_video_mic" || name == L"btn_video_mic_mute") {
        // The button clicked stands for the state being left: clicking "btn_video_mic" mutes,
        // clicking "btn_video_mic_mute" unmutes.
        const bool mute = name == L"btn_video_mic";
        swap(name.c_str(), mute ? L"btn_video_mic_mute" : L"btn_video_mic");
        if (sound) sound->set_mute_a(mute);
    } else if (name == L"btn_video_speaker" || name == L"btn_video_speaker_mute") {
        mute_speaker(name == L"btn_video_speaker");
    } else if (name == L"btn_video_full_screen") {
        if (manager) manager->set_full_screen(0);
    } else if (name == L"btn_video_switch_screen") {
        if (manager) manager->next_video_layout();
    } else if (name == L"btn_video_resolution") {
        popup_resolution_menu();
    }
}

// Above the toolbar, from 170 pixels left of its right edge.
void dlg_video_toolbar::popup_resolution_menu() {
    UiLib::CControlUI* root = GetRoot();
    UiLib::WindowImplBase* window = GetWindowBase();
    if (!root || !window) return;
    // The position is in the window's client coordinates while the menu wants screen ones. A
    // toolbar with its right edge at 800 and its top at 500 gives the client point 630, 505, which
    // is then converted.
    const UiLib::RECT box = root->GetPos();
    UiLib::POINT at{box.right - 170, box.top + 5};
    UiLib::ClientToScreen(window->GetHWND(), &at);
    menu_keeper_.Popup(L"callpad/menu_resolution.xml", at, 0, window->GetHWND());
}

void dlg_video_toolbar::OnMenuItemInit(UiLib::CMenuElementUI* element) {
    if (!element) return;
    const std::wstring name = element->GetName().str();
    if (name != resolution_item_ && name != screen_item_) return;
    // Colours the first label found in the current item and stops, so further labels keep the
    // skin's colour.
    for (int i = 0; i < element->GetCount(); ++i) {
        if (auto* label = dynamic_cast<UiLib::CLabelUI*>(element->GetItemAt(i))) {
            label->SetTextColor(current_item_colour);
            return;
        }
    }
}

void dlg_video_toolbar::OnMenuItemClick(UiLib::LPCTSTR item) {
    // A null name becomes an empty one, which matches no item.
    const std::wstring name = item ? item : L"";
    if (name == L"menu_screen_full") {
        if (session_manager* manager = plugin_.sessions()) manager->set_full_screen(0);
    } else if (name == L"menu_screen_4X3" || name == L"menu_screen_16X9") {
        // The choice is only remembered, so that OnMenuItemInit can mark it the next time the menu
        // opens.
        screen_item_ = name;
    } else {
        choose_resolution(name);
    }
}

void dlg_video_peer_info::set_face(const std::wstring& path) {
    if (path.empty()) return;
    if (UiLib::CControlUI* face = page_control(*this, L"layout_face"))
        face->SetBkImage(face_image_text(path, default_face).c_str());
}

void dlg_video_peer_info::set_name(const std::wstring& name) {
    set_text(*this, L"lbl_name", name);
}

const UiLib::CNotifyPump::MessageMap* split_video::GetMessageMap() const {
    static const MessageMap map{nullptr, {On(L"click", nullptr, &split_video::on_click)}};
    return &map;
}

void split_video::show(bool shown) {
    if (UiLib::CControlUI* root = GetRoot()) root->SetVisible(shown);
}

void split_video::on_click(UiLib::TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName().str();
    // The right button brings the list in and the left one puts it away. After a click on
    // "btn_split_right" the left button is the visible one, ready for the opposite step, and the
    // event carries 1.
    const bool list_shown = name == L"btn_split_right";
    if (!list_shown && name != L"btn_split_left") return;
    UiLib::CControlUI* left = page_control(*this, L"btn_split_left");
    UiLib::CControlUI* right = page_control(*this, L"btn_split_right");
    if (left) left->SetVisible(list_shown);
    if (right) right->SetVisible(!list_shown);
    // Out of sight until the cursor comes back into its hot zone.
    show(false);
    plugin_.events().SendEvent(UiLib::UINT(EVT_PHONE_SHOW_LEFT_PANEL), list_shown ? 1 : 0, 0);
}

}  // namespace qel::callpad
