#pragma once

#include <map>
#include <memory>
#include <string>

#include "phone_panels.h"

namespace UiLib {
class IVirtualWindow;
class VirtualWindowBase;
class CTabLayoutUI;
}  // namespace UiLib

namespace qel::callpad {

class callpad_plugin;
class dlg_dial_panel;
class voice_session_panel;

// The right side of the phone window: pages 0 dial pad, 1 voice call page, 2 record page and
// 3 user information page, one shown at a time in the frame's "tab_right_panel" (each page in its
// own container "right_page_<n>", since a page is attached under its container's name); made on
// first use and kept until the call flows drop them. Timers 102 and 104 of the dial pad run on
// the frame.
class dlg_right_panel final : public right_panel_view {
public:
    dlg_right_panel(callpad_plugin& plugin, UiLib::VirtualWindowBase& host);
    ~dlg_right_panel() override;

    bool has_window() const override { return tab_ != nullptr; }
    void show_page(int page) override;
    void show() override;
    void hide() override;
    voice_page_view* voice_page() override;
    void remove_page(int page) override;
    void show_dial_tip(const std::wstring& text) override;
    bool on_timer(unsigned id) override;

    UiLib::IVirtualWindow* find_page(int page) const;
    dlg_dial_panel* dial_pad() const;
    voice_session_panel* voice_session() const;

private:
    std::unique_ptr<UiLib::IVirtualWindow> create_page(int page);

    callpad_plugin& plugin_;
    UiLib::VirtualWindowBase& host_;
    UiLib::CTabLayoutUI* tab_ = nullptr;
    std::map<int, std::unique_ptr<UiLib::IVirtualWindow>> pages_;
};

}  // namespace qel::callpad
