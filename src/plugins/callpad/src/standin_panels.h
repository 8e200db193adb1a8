#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dlg_dial_panel.h"
#include "phone_panels.h"

namespace UiLib {
class VirtualWindowBase;
}

namespace qel::callpad {

class callpad_plugin;

// The page panel and the voice page until their own come: they write down what the call flows
// ask of them (one line per operation in `lines`), and the page panel shows the real dial pad as
// its page 0 in the window's container "right_panel".
using panel_lines = std::vector<std::wstring>;

class standin_voice_page final : public voice_page_view {
public:
    explicit standin_voice_page(panel_lines& lines) : lines_(lines) {}
    void add_or_update_tile(const call_party& party) override { note(L"tile " + party.number); }
    void set_tile_state(const std::wstring& number, int state) override {
        note(L"tile_state " + number + L" " + std::to_wstring(state));
    }
    void set_status_text(const std::wstring& text) override { note(L"status " + text); }
    void select_button_page(int page) override { note(L"button_page " + std::to_wstring(page)); }
    void show_add_buttons(bool show) override { note(show ? L"add_buttons shown" : L"add_buttons hidden"); }
    // The running time changes every second: the last one is kept, not written down.
    void set_duration_text(const std::wstring& text) override { duration = text; }
    std::wstring duration;

private:
    void note(const std::wstring& line) { lines_.push_back(L"voice " + line); }
    panel_lines& lines_;
};

class standin_right_panel final : public right_panel_view {
public:
    standin_right_panel(callpad_plugin& plugin, UiLib::VirtualWindowBase& host, panel_lines& lines)
        : plugin_(plugin), host_(host), lines_(lines) {}
    ~standin_right_panel() override;
    bool has_window() const override { return true; }
    void show_page(int page) override;
    void show() override;
    void hide() override;
    voice_page_view* voice_page() override { return voice_.get(); }
    void remove_page(int page) override;
    void show_dial_tip(const std::wstring& text) override;
    bool on_timer(unsigned id) override;
    dlg_dial_panel* dial_pad() { return dial_.get(); }
    int page() const { return page_; }

private:
    void note(const std::wstring& line) { lines_.push_back(L"right " + line); }
    void show_dial_pad(bool show);

    callpad_plugin& plugin_;
    UiLib::VirtualWindowBase& host_;
    panel_lines& lines_;
    std::unique_ptr<dlg_dial_panel> dial_;
    std::unique_ptr<standin_voice_page> voice_;
    int page_ = -1;
    bool shown_ = true;
};

}  // namespace qel::callpad
