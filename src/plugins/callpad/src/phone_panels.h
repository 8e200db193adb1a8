#pragma once

#include <string>

namespace qel::callpad {

// One party of a call as the call list and the voice page show it.
struct call_party {
    std::wstring user_id;
    std::wstring name;
    std::wstring number;  // as dialled
};

// What the phone window's call flows ask of the call list, its entries, the page panel and the
// voice call page. The call list's entry kinds: 1 the voice call in progress, 2 the video call.
class call_entry_view {
public:
    virtual ~call_entry_view() = default;
    // 0 calling out, 1 ringing in, 2 talking.
    virtual void set_call_status(int status) = 0;
    virtual void add_party(call_party party) = 0;
};

class left_panel_view {
public:
    virtual ~left_panel_view() = default;
    virtual bool has_window() const = 0;
    virtual call_entry_view* find_or_add_call_entry(int kind) = 0;
    virtual call_entry_view* find_call_entry(int kind) = 0;
    virtual void remove_call_entry(int kind) = 0;
    virtual void select_first_entry() = 0;
    // 0 the dial option.
    virtual void select_option(int index) = 0;
    virtual void clear_selection() = 0;
    virtual void load_recent_calls() = 0;
};

class voice_page_view {
public:
    virtual ~voice_page_view() = default;
    virtual void add_or_update_tile(const call_party& party) = 0;
    // 2 talking, 3 ended.
    virtual void set_tile_state(const std::wstring& number, int state) = 0;
    virtual void set_status_text(const std::wstring& text) = 0;
    // 1 ringing in, 2 one call, 3 several calls.
    virtual void select_button_page(int page) = 0;
    virtual void show_add_buttons(bool show) = 0;
    virtual void set_duration_text(const std::wstring& text) = 0;
};

// The page host of the window's right side: 0 dial pad, 1 voice call page, 2 record page,
// 3 user information page.
class right_panel_view {
public:
    virtual ~right_panel_view() = default;
    virtual bool has_window() const = 0;
    // Makes the page on first use.
    virtual void show_page(int page) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // The voice call page when it exists.
    virtual voice_page_view* voice_page() = 0;
    virtual void remove_page(int page) = 0;
    // A tip on the dial pad for a few seconds.
    virtual void show_dial_tip(const std::wstring& text) = 0;
    // The window's timers 102 and 104 are the panel's.
    virtual bool on_timer(unsigned id) = 0;
};

}  // namespace qel::callpad
