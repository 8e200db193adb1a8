#pragma once

#include <cstdint>

namespace ferlo {

// Presence values of the client: 0 online, 1 busy, 2 away, 3 invisible, 4 offline.
inline constexpr int32_t presence_online = 0;
inline constexpr int32_t presence_busy = 1;
inline constexpr int32_t presence_away = 2;
inline constexpr int32_t presence_invisible = 3;
inline constexpr int32_t presence_offline = 4;

// The value the bridge's ChangeStatus takes for a client presence.
int32_t bridge_presence(int32_t presence);

// What the presence rules act on: the global data's presence of the signed-in user, the bridge,
// the window's drawing and the host's events. The main window supplies the real ones.
class presence_host {
public:
    virtual ~presence_host() = default;
    virtual bool show_all_online() = 0;
    // The signed-in user's presence in the presence manager.
    virtual int32_t presence() = 0;
    virtual void set_presence(int32_t value) = 0;
    virtual int32_t remembered_presence() = 0;
    virtual void remember_presence(int32_t value) = 0;
    // Both bridge facades the change needs are there (each missing one is logged by the host).
    virtual bool bridge_ready() = 0;
    // Logs in again, asking for `value`; the result comes as the login event.
    virtual void authenticate(int32_t value) = 0;
    virtual void change_bridge_presence(int32_t bridge_value) = 0;
    // Draws the head picture, badge and tray icon for `value`.
    virtual void draw(int32_t value) = 0;
    // The network went away: 22231 on the host's bus and the long connection dropped.
    virtual void announce_disconnect() = 0;
    // The idle lock: the settings' lock flag set and 21140 posted.
    virtual void lock_client() = 0;
    // Online was chosen after a forced logout: 24299 raises the mandatory-update question again.
    virtual void ask_update_again() = 0;
};

// The idle rule's copies of the per-user settings.
struct idle_settings {
    int32_t state_time = 5;  // minutes
    int32_t state_unctrl_cancle_leave = 0;
    int32_t state_delay = 0;
    int32_t lock_by_unctrl = 0;
    int32_t state_display_busy = presence_away;
};

// The main window's presence decisions: menu choices, the idle rule, network loss and return.
// UI thread only.
class presence_rules {
public:
    explicit presence_rules(presence_host& host) : host_(host) {}

    void change_status(int32_t value);
    void choose_online();
    void choose(int32_t value);  // busy, away or invisible from the menu
    void choose_offline();
    // One tick of the idle timer with the milliseconds since the last input.
    void on_idle_tick(uint64_t idle_ms);
    void on_network(bool connected);
    // The service confirmed a presence of the signed-in user (24237).
    void on_own_presence_update();
    // A login succeeded with `value`.
    void on_login(int32_t value);

    idle_settings settings;
    bool force_out = false;
    bool offline_by_user = false;
    int32_t away_by_idle = 0;
    bool idle_away = false;

private:
    presence_host& host_;
};

}  // namespace ferlo
