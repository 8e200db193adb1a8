#include "dock_manager.h"

#include "callpad_events.h"
#include "callpad_plugin.h"
#include "dlg_dock.h"
#include "dock_placement.h"
#include "interface/log_interface.h"
#include "uilib/picture.h"
#include "uilib/screen.h"
#include "uilib/window.h"

namespace qel::callpad {
namespace {

// Pop-up with border and system menu; a top-most tool window.
constexpr UiLib::DWORD dock_style = 0x80880000;
constexpr UiLib::DWORD dock_ex_style = 0x80 | UiLib::WS_EX_TOPMOST;

}  // namespace

dock_manager::dock_manager(callpad_plugin& plugin) : plugin_(plugin) {
    show_handler_ = [this](UiLib::EventArgs& args) { on_show_docks(args); };
    plugin_.events().RegisterEvent(EVT_PHONE_SHOW_DOCKS, &show_handler_);
}

dock_manager::~dock_manager() {
    plugin_.events().RemoveEvent(EVT_PHONE_SHOW_DOCKS, &show_handler_);
    for (auto& [number, each] : docks_) closing_.push_back(each);
    docks_.clear();
    // Destroyed now, the closes already asked for too: each window's object goes with its final
    // message, which must not come after the plug-in.
    for (const entry& each : closing_)
        if (UiLib::IsWindow(each.window)) UiLib::SendMessage(each.window, UiLib::WM_CLOSE, 1, 0);
}

void dock_manager::drop_gone() {
    for (auto it = docks_.begin(); it != docks_.end();)
        it = UiLib::IsWindow(it->second.window) ? std::next(it) : docks_.erase(it);
    std::erase_if(closing_, [](const entry& each) { return !UiLib::IsWindow(each.window); });
}

dlg_dock* dock_manager::find_dock(const std::wstring& number) {
    drop_gone();
    const auto found = docks_.find(number);
    return found == docks_.end() ? nullptr : found->second.dock;
}

dlg_dock* dock_manager::get_dock(const std::wstring& number) {
    if (dlg_dock* found = find_dock(number)) return found;
    auto* dock = new dlg_dock(plugin_);
    const int cx = UiLib::GetSystemMetrics(UiLib::SM_CXSCREEN);
    const int cy = UiLib::GetSystemMetrics(UiLib::SM_CYSCREEN);
    const int w = UiLib::CDpiAware::LogicalToDevice(dock_size::width);
    const int h = UiLib::CDpiAware::LogicalToDevice(dock_size::height);
    const int y = dock_row_top(cy, int(docks_.size()));
    UiLib::RECT bar{};
    UiLib::GetTaskbarRect(&bar);
    const int right = dock_right_end(cx, cy, bar);
    const int left = right - w;
    dock->set_start_x(left);
    dock->set_y(y);
    // It slides in from beyond the screen's edge by itself.
    dock->SetKeepOnScreen(false);
    const UiLib::HWND window = dock->Create(nullptr, L"", dock_style, dock_ex_style, left, y, w, h);
    // A failed creation's final message has taken the object with it.
    if (!window) return nullptr;
    dock->ShowWindow(false, true);
    dock->set_number(number);
    docks_[number] = entry{dock, window};
    return dock;
}

void dock_manager::close_dock_dlg(const std::wstring& number) {
    QEL_LOG_DEBUG(L"dock_manager::close_dock_dlg(): phone: %zu", number.size());
    const auto found = docks_.find(number);
    if (found == docks_.end()) return;
    const entry each = found->second;
    docks_.erase(found);
    if (!UiLib::IsWindow(each.window)) return;
    each.dock->Close(1);
    closing_.push_back(each);
}

void dock_manager::on_show_docks(UiLib::EventArgs& args) {
    drop_gone();
    for (auto& [number, each] : docks_) each.dock->ShowWindow(args.lParam != 0, false);
}

}  // namespace qel::callpad
