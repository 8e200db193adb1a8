// The main window's global hot keys: registered from the user's hot-key table at the start, on
// settings changes and on command 11; given up when the client leaves.
#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/dll_manager.h"
#include "ferlo_host/find_plugin.h"
#include "ferlo_host/main_object.h"
#include "ferlo_host/main_seams.h"
#include "ferlo_host/tray_tool.h"
#include "interface/data_interface.h"
#include "interface/event_ids.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/module_ids.h"
#include "uilib/process_windows.h"
#include "uilib/window.h"

namespace ferlo {
namespace {

// The user's hot-key table from the data store; every call under the table's own lock.
main_hotkeys::table hotkey_table() {
    // Fills in get and set_state just when the data store offers a table; broadcast is set in
    // either case. Whoever uses the result has to allow for the first two being unset.
    main_hotkeys::table keys;
    void* found = nullptr;
    if (host().query_interface_ex(&found, qel::kx::module_ids::recstore, qel::kx::recstore_names::ihotkey) &&
        found) {
        // Both lambdas keep this raw pointer, so the table must stay alive as long as the
        // main_hotkeys object that holds them.
        auto* table = static_cast<qel::data::ihotkey*>(found);
        keys.get = [table](uint32_t command, int32_t& modifiers, int32_t& key) {
            table->lock();
            qel::kx::interface_lock guard(table);
            // The result is computed while the guard still exists, so the modifiers and the key
            // are read under one lock.
            return table->get_hotkey(command, &modifiers, &key);
        };
        keys.set_state = [table](uint32_t command, int32_t state) {
            table->lock();
            qel::kx::interface_lock guard(table);
            table->set_hotkey_state(command, state);
        };
    }
    // Sends the command and its new state to the event system; it does not need the table.
    keys.broadcast = [](uint32_t command, int32_t state) {
        host().dispatch_sys_event(qel::kx::events::type_data, qel::kx::events::EVT_HOTKEY_CHANGED, command,
                                  state, nullptr);
    };
    return keys;
}

}  // namespace

// The lambdas reach for the tray or the capture plug-in when they are called, so building the set
// touches neither of them.
main_seams default_seams() {
    main_seams calls;
    calls.pending_count = [] { return tray_tool::instance().pending_count(); };
    calls.open_first = [] { tray_tool::instance().open_first(); };
    calls.set_remind = [](bool on) { tray_tool::instance().set_remind(on); };
    calls.set_alarm_closed = [](bool closed) { tray_tool::instance().set_alarm_closed(closed); };
    calls.start_capture = [] {
        // The plug-in is looked up on each press; if it is not there, the key has no effect.
        if (auto capture = find_plugin<qel::popkit::capture_screen_interface>(qel::kx::module_ids::popkit))
            capture->start_capture(1);
    };
    return calls;
}

// Built on first use and returned by reference, so single calls can be replaced or emptied. That
// is why on_hotkey tests a call before using it.
main_seams& seams() {
    static main_seams calls = default_seams();
    return calls;
}

// The window handle must exist by now, because the hot keys are tied to it. Calling this again
// replaces the earlier object, which is destroyed after the new one is built.
void dlg_ferlo_main::start_hotkeys() {
    hotkeys_ = std::make_unique<main_hotkeys>(GetHWND(), hotkey_table());
}

// Maps the id of a pressed hot key to its action; unknown ids are ignored.
void dlg_ferlo_main::on_hotkey(UiLib::WPARAM id) {
    switch (static_cast<int>(id)) {
        case main_hotkeys::show_window:
            show_to_front();
            return;
        case main_hotkeys::pending_or_toggle:
            // Waiting messages take precedence over toggling: with 2 pending the first is opened
            // and the window stays as it is, with 0 pending a visible window is hidden and a
            // hidden one comes to the front.
            if (seams().pending_count && seams().pending_count() >= 1) {
                if (seams().open_first) seams().open_first();
            } else if (UiLib::IsWindowVisible(GetHWND())) {
                ShowWindow(false, false);
            } else {
                show_to_front();
            }
            return;
        case main_hotkeys::capture_screen:
            if (seams().start_capture) seams().start_capture();
            return;
        default:
            return;
    }
}

}  // namespace ferlo
