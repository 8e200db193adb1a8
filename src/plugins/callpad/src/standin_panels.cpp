/*
 * Creates the dial pad and the voice page on the first request for each, and logs most requests as
 * lines. The pad is a virtual window of the host, visible only while page 0 is current and the
 * panel is shown, so page changes, show and hide all end in show_dial_pad.
 */
#include "standin_panels.h"

#include "uilib/control.h"
#include "uilib/virtual_window.h"
#include "uilib/window.h"
#include "uilib/window_impl_base.h"

namespace qel::callpad {

standin_right_panel::~standin_right_panel() {
    // The host was given a raw pointer, so the pad is withdrawn before dial_ destroys it.
    if (dial_) host_.RemoveVirtualWindow(dial_.get());
}

void standin_right_panel::show_dial_pad(bool show) {
    if (dial_ && dial_->GetRoot()) dial_->GetRoot()->SetVisible(show && shown_);
}

void standin_right_panel::show_page(int page) {
    page_ = page;
    note(L"show_page " + std::to_wstring(page));
    if (page == 0 && !dial_) {
        dial_ = std::make_unique<dlg_dial_panel>(plugin_);
        // A refused registration drops the pad, so the next show_page(0) tries again.
        if (!host_.AddVirtualWindow(L"right_panel", dial_.get())) dial_.reset();
    }
    if (page == 1 && !voice_) voice_ = std::make_unique<standin_voice_page>(lines_);
    show_dial_pad(page == 0);
}

void standin_right_panel::show() {
    shown_ = true;
    show_dial_pad(page_ == 0);
}

void standin_right_panel::hide() {
    shown_ = false;
    show_dial_pad(false);
}

void standin_right_panel::remove_page(int page) {
    note(L"remove_page " + std::to_wstring(page));
    if (page == 1) voice_.reset();
}

void standin_right_panel::show_dial_tip(const std::wstring& text) {
    note(L"dial_tip " + text);
    if (!dial_) return;
    dial_->show_error_tip(text);
    if (UiLib::WindowImplBase* window = host_.GetParentWindow())
        UiLib::SetTimer(window->GetHWND(), dlg_dial_panel::tip_timer_id, dlg_dial_panel::tip_ms);
}

bool standin_right_panel::on_timer(unsigned id) {
    if (id != dlg_dial_panel::tip_timer_id && id != dlg_dial_panel::focus_timer_id) return false;
    // Killing the timer on its first tick makes it one-shot.
    if (UiLib::WindowImplBase* window = host_.GetParentWindow()) UiLib::KillTimer(window->GetHWND(), id);
    if (dial_) id == dlg_dial_panel::tip_timer_id ? dial_->hide_error_tip() : dial_->focus_edit();
    return true;
}

}  // namespace qel::callpad
