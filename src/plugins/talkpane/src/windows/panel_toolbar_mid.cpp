/*
 * Handles the clicks, menus and options of a chat's tool row: choosing files, screen capture,
 * mentions and the window shake. A base class does what the chat kinds share, and the single and
 * tribe click handlers pass on the names they do not handle. Work on the conversation goes through
 * the panel host, while the capture and its hot key come from other modules. DoShake limits itself
 * with shake_lock_, set together with a timer and cleared by release_lock.
 */
#include "talkpane/panel_toolbar_mid.h"

#include <uilib/button.h>
#include <uilib/dispatcher.h>
#include <uilib/hot_key.h>
#include <uilib/language.h>
#include <uilib/paint_manager.h>

#include "talkpane/group_records.h"
#include "interface/data_interface.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/popkit_interface.h"
#include "interface/statebank_wrapper.h"
#include "talkpane/module_interfaces.h"
#include "talkpane/packets.h"
#include "talkpane/panel_host.h"
#include "talkpane/plugin_services.h"
#include "talkpane/send_pipeline.h"
#include "talkpane/session_lookups.h"

namespace qel::talkpane {

namespace ids = kx::module_ids;

namespace {

constexpr int kChatSingle = 0;
constexpr int kChatTribe = 3;
constexpr int kChatDevice = 4;
constexpr uint32_t kCaptureHotKey = 1;

std::wstring lang(const wchar_t* group, const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(group, key).GetData();
}

// Gives an empty text when the hot key service is not there or reports no key for the capture; the
// menu item then keeps its own label.
std::wstring capture_key_text() {
    auto hotkeys = held_interface<data::ihotkey>(
        static_cast<data::ihotkey*>(ask_module_interface(ids::recstore, L"ihotkey")));
    if (!hotkeys) return {};
    int32_t modifiers = 0;
    int32_t key = 0;
    if (!hotkeys->get_hotkey(kCaptureHotKey, &modifiers, &key)) return {};
    return UiLib::CHotKeyUI::GetKeyString(static_cast<UiLib::UINT>(modifiers), static_cast<UiLib::UINT>(key))
        .GetData();
}

}  // namespace

// ---- base ----

panel_base_toolbar_mid::~panel_base_toolbar_mid() = default;

const UiLib::CNotifyPump::MessageMap* panel_base_toolbar_mid::GetMessageMap() const {
    static const MessageMap map{panel_base::GetMessageMap(),
                                {On(L"click", nullptr, &panel_base_toolbar_mid::OnClick),
                                 On(L"selectchanged", nullptr, &panel_base_toolbar_mid::OnSelectChanged)}};
    return &map;
}

void panel_base_toolbar_mid::OnInit() {
    btn_capture_ = find<UiLib::CButtonUI>(L"btnCapture");
    btn_capture_menu_ = find<UiLib::CButtonUI>(L"btnCaptureMenu");
}

void panel_base_toolbar_mid::start_capture() {
    if (auto capture = ask_module<popkit::capture_screen_interface>(ids::popkit)) capture->start_capture(1);
}

void panel_base_toolbar_mid::OnClick(UiLib::TNotifyUI& msg) {
    // A message without a sender gives an empty name, which matches no branch, so the branches can
    // use msg.pSender without a test.
    const std::wstring name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
    if (name == L"btnFile") {
        if (panel_host* host = get_host()) host->host_choose_files();
    } else if (name == L"btnCapture") {
        start_capture();
    } else if (name == L"btnCaptureMenu") {
        menu_keeper_.Popup(L"talkpane/menu_screen_capture.xml", below_left(msg.pSender), 1);
    }
}

void panel_base_toolbar_mid::OnSelectChanged(UiLib::TNotifyUI& msg) {
    if (panel_host* host = get_host()) host->host_option_changed(msg);
}

void panel_base_toolbar_mid::OnMenuItemInit(UiLib::CMenuElementUI* element) {
    if (!element) return;
    const std::wstring name = element->GetName().GetData();
    if (name == L"menu_hide_window_capture") {
        auto* data = services().global_data;
        bool hide = false;
        if (data && data->cfg_mgr) {
            // The lock is taken by hand and left to the guard, which gives it back at the end of
            // the block, before the menu item is touched. Without a config manager the item shows
            // as unchecked.
            data->cfg_mgr->lock();
            kx::interface_lock guard(data->cfg_mgr.get());
            hide = data->cfg_mgr->capture_hide_chat_window != 0;
        }
        element->SetChecked(hide);
    } else if (name == L"menu_screen_capture") {
        const std::wstring key = capture_key_text();
        // The key follows the label after three spaces, as in "Capture   Ctrl+Alt+A".
        if (!key.empty())
            element->SetText((lang(L"panel_toolbar_mid", L"menu_screen_capture") + L"   " + key).c_str());
    }
}

void panel_base_toolbar_mid::OnMenuItemClick(UiLib::LPCTSTR name) {
    if (!name || std::wstring(name) != L"menu_screen_capture") return;
    // The capture starts from the dispatcher once this callback has returned, not while the menu
    // is still handling the click. The task holds life_ only weakly, so it does nothing if the
    // toolbar was destroyed in the meantime.
    UiLib::Dispatcher::Post([alive = std::weak_ptr<int>(life_)] {
        if (alive.lock()) start_capture();
    });
}

void panel_base_toolbar_mid::OnMenuItemCheckedChange(UiLib::LPCTSTR name, bool checked) {
    if (!name || std::wstring(name) != L"menu_hide_window_capture") return;
    auto* data = services().global_data;
    if (!data || !data->cfg_mgr) return;
    // The new value is set and saved under one lock, so another holder of the lock cannot change
    // the settings in between.
    data->cfg_mgr->lock();
    kx::interface_lock guard(data->cfg_mgr.get());
    data->cfg_mgr->capture_hide_chat_window = checked ? 1 : 0;
    data->cfg_mgr->save_all();
}

// ---- single ----

panel_single_toolbar_mid::~panel_single_toolbar_mid() {
    // Stops a running timer, which would otherwise outlive the toolbar that waits for it.
    release_lock();
}

const UiLib::CNotifyPump::MessageMap* panel_single_toolbar_mid::GetMessageMap() const {
    static const MessageMap map{panel_base_toolbar_mid::GetMessageMap(),
                                {On(L"click", nullptr, &panel_single_toolbar_mid::OnClick),
                                 On(L"timer", nullptr, &panel_single_toolbar_mid::OnTimer)}};
    return &map;
}

UiLib::CDuiString panel_single_toolbar_mid::GetSkinFile() {
    return UiLib::CDuiString(L"talkpane/panel_single_toolbar_mid.xml");
}

void panel_single_toolbar_mid::OnInit() {
    panel_base_toolbar_mid::OnInit();
    opt_sign_ = find<UiLib::COptionUI>(L"optSign");
}

void panel_single_toolbar_mid::OnClick(UiLib::TNotifyUI& msg) {
    if (msg.pSender && msg.pSender->GetName() == L"btnShake")
        DoShake();
    else
        panel_base_toolbar_mid::OnClick(msg);
}

void panel_single_toolbar_mid::OnTimer(UiLib::TNotifyUI& msg) {
    // Both the root control and the timer id must match, as timers of other controls use the same
    // message type.
    if (msg.pSender == GetRoot() && msg.wParam == kShakeLockTimer) release_lock();
}

// Does nothing when no lock is held, so the timer and the destructor can both call it. The field
// is cleared first, so the shake is allowed again even if there is no paint manager left.
void panel_single_toolbar_mid::release_lock() {
    if (!shake_lock_) return;
    shake_lock_ = 0;
    if (auto* manager = GetPaintManager(); manager && GetRoot())
        manager->KillTimer(GetRoot(), kShakeLockTimer);
}

// Checks the host, the connection, the lock and the built message in this order, and sends nothing
// if one of them fails. The packet is shown in the chat before the asynchronous send starts.
void panel_single_toolbar_mid::DoShake() {
    panel_host* host = get_host();
    if (!host) return;
    if (!is_self_online()) {
        host->host_show_tip(lang(L"frame_chat", L"me_offline_not_send_msg"), 10);
        return;
    }
    if (shake_lock_) {
        host->host_show_tip(lang(L"frame_chat", L"shake_window_frequent"), 5);
        return;
    }
    auto packet = std::make_shared<packet_window_shake>();
    packet->SessionId = host->host_session_id();
    packet->SessionType = chat_type() == kChatTribe ? 2 : 1;
    const auto message = session_pack_manager::create_message_item(packet);
    if (!message) {
        QEL_LOG_ERROR(L"send shake messageItem is null!");
        return;
    }
    host->host_show_packet(packet);
    session_pack_manager::send_message_async(chat_type(), packet, message);
    // Outside the chat window the shake is still sent, but no window moves and no lock is set.
    if (!host->host_in_chat_window()) return;
    host->host_shake_window();
    auto* manager = GetPaintManager();
    // The lock is set only if the timer started. With no timer to clear it, further shakes would
    // be refused until the toolbar is destroyed.
    if (manager && GetRoot() && manager->SetTimer(GetRoot(), kShakeLockTimer, shake_lock_ms_))
        shake_lock_ = kShakeLockTimer;
}

// ---- tribe ----

const UiLib::CNotifyPump::MessageMap* panel_tribe_toolbar_mid::GetMessageMap() const {
    static const MessageMap map{panel_base_toolbar_mid::GetMessageMap(),
                                {On(L"click", nullptr, &panel_tribe_toolbar_mid::OnClick)}};
    return &map;
}

UiLib::CDuiString panel_tribe_toolbar_mid::GetSkinFile() {
    return UiLib::CDuiString(L"talkpane/panel_tribe_toolbar_mid.xml");
}

void panel_tribe_toolbar_mid::OnInit() {
    panel_base_toolbar_mid::OnInit();
    opt_face_ = find<UiLib::COptionUI>(L"optFace");
    btn_capture_ = find<UiLib::CButtonUI>(L"btnCapture");
    btn_capture_menu_ = find<UiLib::CButtonUI>(L"btnCaptureMenu");
    btn_file_ = find<UiLib::CButtonUI>(L"btnFile");
    btn_at_ = find<UiLib::CButtonUI>(L"btnAt");
}

void panel_tribe_toolbar_mid::SetInputEnabled(bool enabled) {
    // The casts give the braced list a single element type, which the loop needs. Controls that
    // the skin does not have are null and are skipped.
    for (UiLib::CControlUI* control :
         {static_cast<UiLib::CControlUI*>(opt_face_), static_cast<UiLib::CControlUI*>(btn_capture_),
          static_cast<UiLib::CControlUI*>(btn_capture_menu_), static_cast<UiLib::CControlUI*>(btn_file_),
          static_cast<UiLib::CControlUI*>(btn_at_)})
        if (control) control->SetEnabled(enabled);
}

void panel_tribe_toolbar_mid::OnClick(UiLib::TNotifyUI& msg) {
    const std::wstring name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
    if (name == L"btnAt") {
        if (panel_host* host = get_host()) host->host_open_mention_picker(below_left(msg.pSender));
    } else if (name == L"btnMsgSetting") {
    } else {
        panel_base_toolbar_mid::OnClick(msg);
    }
}

// ---- device ----

const UiLib::CNotifyPump::MessageMap* panel_device_toolbar_mid::GetMessageMap() const {
    static const MessageMap map{panel_base_toolbar_mid::GetMessageMap(),
                                {On(L"click", nullptr, &panel_device_toolbar_mid::OnClick)}};
    return &map;
}

UiLib::CDuiString panel_device_toolbar_mid::GetSkinFile() {
    return UiLib::CDuiString(L"talkpane/panel_device_toolbar_mid.xml");
}

// A chat type other than the three listed gives a null pointer, which the caller has to expect.
std::shared_ptr<panel_base_toolbar_mid> make_toolbar_mid(int32_t chat_type) {
    switch (chat_type) {
        case kChatSingle:
            return std::make_shared<panel_single_toolbar_mid>(chat_type);
        case kChatTribe:
            return std::make_shared<panel_tribe_toolbar_mid>(chat_type);
        case kChatDevice:
            return std::make_shared<panel_device_toolbar_mid>(chat_type);
        default:
            return nullptr;
    }
}

}  // namespace qel::talkpane
