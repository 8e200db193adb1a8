#include "dlg_right_panel.h"

#include "callpad_plugin.h"
#include "dlg_dial_panel.h"
#include "dlg_record_panel.h"
#include "phone_user_info_panel.h"
#include "uilib/paint_manager.h"
#include "uilib/tab_layout.h"
#include "uilib/virtual_window.h"
#include "uilib/window.h"
#include "uilib/window_impl_base.h"
#include "voice_session_panel.h"

namespace qel::callpad {
namespace {

std::wstring container_of(int page) {
    return L"right_page_" + std::to_wstring(page);
}

}  // namespace

dlg_right_panel::dlg_right_panel(callpad_plugin& plugin, UiLib::VirtualWindowBase& host) : plugin_(plugin), host_(host) {
    if (UiLib::CPaintManagerUI* manager = host_.GetPaintManager())
        tab_ = dynamic_cast<UiLib::CTabLayoutUI*>(manager->FindControl(L"tab_right_panel"));
}

dlg_right_panel::~dlg_right_panel() {
    for (auto& [page, window] : pages_) host_.RemoveVirtualWindow(window.get());
}

std::unique_ptr<UiLib::IVirtualWindow> dlg_right_panel::create_page(int page) {
    switch (page) {
        case 0: return std::make_unique<dlg_dial_panel>(plugin_);
        case 1: return std::make_unique<voice_session_panel>(plugin_);
        case 2: return std::make_unique<dlg_record_panel>(plugin_);
        case 3: return std::make_unique<phone_user_info_panel>(plugin_);
        default: return nullptr;
    }
}

UiLib::IVirtualWindow* dlg_right_panel::find_page(int page) const {
    const auto found = pages_.find(page);
    return found == pages_.end() ? nullptr : found->second.get();
}

dlg_dial_panel* dlg_right_panel::dial_pad() const {
    return static_cast<dlg_dial_panel*>(find_page(0));
}

voice_session_panel* dlg_right_panel::voice_session() const {
    return static_cast<voice_session_panel*>(find_page(1));
}

voice_page_view* dlg_right_panel::voice_page() {
    return voice_session();
}

void dlg_right_panel::show_page(int page) {
    if (!tab_) return;
    if (!find_page(page)) {
        std::unique_ptr<UiLib::IVirtualWindow> made = create_page(page);
        if (!made || !host_.AddVirtualWindow(container_of(page).c_str(), made.get())) return;
        pages_[page] = std::move(made);
    }
    // The page's container is its root's parent (a lookup by name walks the call list's rows).
    if (UiLib::CControlUI* root = find_page(page)->GetRoot(); root && root->GetParent()) tab_->SelectItem(root->GetParent());
    if (page == 0) dial_pad()->focus_edit();
}

void dlg_right_panel::show() {
    if (tab_) tab_->SetVisible(true);
}

void dlg_right_panel::hide() {
    if (tab_) tab_->SetVisible(false);
}

void dlg_right_panel::remove_page(int page) {
    const auto found = pages_.find(page);
    if (found == pages_.end()) return;
    host_.RemoveVirtualWindow(found->second.get());
    pages_.erase(found);
}

void dlg_right_panel::show_dial_tip(const std::wstring& text) {
    if (dlg_dial_panel* dial = dial_pad()) {
        show_page(0);
        dial->show_error_tip(text);
    }
    if (UiLib::WindowImplBase* window = host_.GetParentWindow())
        UiLib::SetTimer(window->GetHWND(), dlg_dial_panel::tip_timer_id, dlg_dial_panel::tip_ms);
}

bool dlg_right_panel::on_timer(unsigned id) {
    if (id != dlg_dial_panel::tip_timer_id && id != dlg_dial_panel::focus_timer_id) return false;
    dlg_dial_panel* dial = dial_pad();
    // Without the dial pad the timer keeps running until there is one.
    if (!dial) return true;
    if (UiLib::WindowImplBase* window = host_.GetParentWindow()) UiLib::KillTimer(window->GetHWND(), id);
    id == dlg_dial_panel::tip_timer_id ? dial->hide_error_tip() : dial->focus_edit();
    return true;
}

}  // namespace qel::callpad
