#include "setting/panel_setting_hotkey.h"

#include "interface/event_ids.h"
#include "setting/plugin_context.h"

namespace qel::setting {

const std::array<hotkey_command, 5> hotkey_commands = {{
    {6, L"key_send_msg", L"conflict_send_msg", 2, 13, 16},
    {1, L"key_capture", L"conflict_capture", 3, 67, 17},
    {7, L"key_open_main", L"conflict_open_main", 6, 87, 18},
    {2, L"key_show_msg", L"conflict_show_msg", 6, 90, 19},
    {3, L"key_lock_client", L"conflict_lock_client", 6, 76, 20},
}};

namespace {

constexpr int32_t state_refused = 2;

const hotkey_command* command_by_id(uint32_t id) {
    for (const hotkey_command& command : hotkey_commands)
        if (command.id == id) return &command;
    return nullptr;
}

const hotkey_command* command_by_control(const std::wstring& name) {
    for (const hotkey_command& command : hotkey_commands)
        if (name == command.key_control) return &command;
    return nullptr;
}

void save_hotkeys() {
    locked(context().hotkey, [](data::ihotkey& keys) { keys.store_hotkeys(); });
}

}  // namespace

panel_setting_hotkey::panel_setting_hotkey() : setting_page(L"setting\\panel_setting_hotkey.xml") {}

const UiLib::CNotifyPump::MessageMap* panel_setting_hotkey::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", L"", &panel_setting_hotkey::on_click),
                                 On(L"killfocus", L"", &panel_setting_hotkey::on_kill_focus),
                                 On(L"selectchanged", L"", &panel_setting_hotkey::on_select_changed)}};
    return &map;
}

void panel_setting_hotkey::InitWindow() {
    load_hotkeys();
    listeners_.listen(module_event_center(), kx::events::EVT_HOTKEY_CHANGED, [this](UiLib::EventArgs& args) {
        show_conflict(static_cast<uint32_t>(args.wParam), static_cast<int32_t>(args.lParam));
    });
}

UiLib::CHotKeyUI* panel_setting_hotkey::key_of(const hotkey_command& command) const {
    return find_as<UiLib::CHotKeyUI>(command.key_control);
}

void panel_setting_hotkey::load_hotkeys() {
    for (uint32_t id : {2u, 1u, 7u, 3u, 6u}) {
        const hotkey_command& command = *command_by_id(id);
        UiLib::CHotKeyUI* key = key_of(command);
        if (!key) continue;
        int32_t modifiers = 0, vk = 0, state = 0;
        bool found = false;
        locked(context().hotkey,
               [&](data::ihotkey& keys) { found = keys.get_hotkey_ex(command.id, &modifiers, &vk, &state); });
        if (found) {
            key->SetHotKey(static_cast<UiLib::UINT>(modifiers), static_cast<UiLib::UINT>(vk));
            show_conflict(command.id, state);
        } else {
            key->SetHotKey(command.default_modifiers, command.default_key);
            store_from_control(command);
        }
    }
}

void panel_setting_hotkey::store_from_control(const hotkey_command& command) {
    UiLib::CHotKeyUI* key = key_of(command);
    if (!key) return;
    const auto modifiers = static_cast<int32_t>(key->GetKeyShift());
    const auto vk = static_cast<int32_t>(key->GetKeyboard());
    locked(context().hotkey, [&](data::ihotkey& keys) { keys.set_hotkey(command.id, modifiers, vk); });
}

void panel_setting_hotkey::reset_defaults() {
    for (const hotkey_command& command : hotkey_commands)
        if (UiLib::CHotKeyUI* key = key_of(command))
            key->SetHotKey(command.default_modifiers, command.default_key);
    for (const hotkey_command& command : hotkey_commands) store_from_control(command);
    post_config_item(item_all_hotkeys);
    save_hotkeys();
}

void panel_setting_hotkey::show_conflict(uint32_t command_id, int32_t state) {
    const hotkey_command* command = command_by_id(command_id);
    if (!command) return;
    if (UiLib::CControlUI* label = find(command->conflict_label)) label->SetVisible(state == state_refused);
}

void panel_setting_hotkey::on_click(UiLib::TNotifyUI& msg) {
    if (sender_name(msg) == L"btn_set_default") reset_defaults();
}

void panel_setting_hotkey::on_kill_focus(UiLib::TNotifyUI& msg) {
    if (const hotkey_command* command = command_by_control(sender_name(msg))) {
        store_from_control(*command);
        post_config_item(command->item);
    }
    save_hotkeys();
}

}  // namespace qel::setting
