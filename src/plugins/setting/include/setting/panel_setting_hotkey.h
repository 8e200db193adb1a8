#pragma once

#include <array>
#include <cstdint>
#include <uilib/hot_key.h>

#include "setting/event_listeners.h"
#include "setting/setting_page.h"

namespace qel::setting {

// One command the user may give a key: its id in the data store's hot-key map, its controls,
// its default key and the configuration item announcing a change.
struct hotkey_command {
    uint32_t id;
    const wchar_t* key_control;
    const wchar_t* conflict_label;
    uint32_t default_modifiers;
    uint32_t default_key;
    int32_t item;
};

// The five commands: send message, capture, open the main window, show messages, lock.
extern const std::array<hotkey_command, 5> hotkey_commands;

// Page 4: the keys of the five commands, kept in the data store's hot-key map. A change posts
// its item; the host registers the key and answers EVT_HOTKEY_CHANGED, whose state 2 shows the
// command's conflict label.
class panel_setting_hotkey : public setting_page {
public:
    static constexpr int32_t item_all_hotkeys = 15;

    panel_setting_hotkey();
    const MessageMap* GetMessageMap() const override;
    void InitWindow() override;

    void load_hotkeys();
    void reset_defaults();
    void show_conflict(uint32_t command_id, int32_t state);

private:
    void on_click(UiLib::TNotifyUI& msg);
    void on_kill_focus(UiLib::TNotifyUI& msg);
    void on_select_changed(UiLib::TNotifyUI&) {}
    // Reads the command's control and stores its pair in the map.
    void store_from_control(const hotkey_command& command);
    UiLib::CHotKeyUI* key_of(const hotkey_command& command) const;

    event_listeners listeners_;
};

}  // namespace qel::setting
