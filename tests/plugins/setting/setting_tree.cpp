/*
 * Starts the main window with the setting plug-in in-process and lets cases drive the modal
 * settings window from inside its own loop. SetUp opens the user database and hooks two handlers
 * into the main event center, which fill items and update_requests until TearDown unhooks them.
 * Posted events arrive through the message loop, so a case calls settle_posts before it judges
 * what has been recorded. run_settings posts the case's step first and then blocks in
 * show_setting; the step is expected to close the window so that this call returns.
 */
#include "setting_tree.h"

#include <algorithm>
#include <filesystem>
#include <memory>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/main_object.h"
#include "interface/event_ids.h"
#include "interface/isqlite3_db.h"
#include "interface/module_ids.h"
#include "uilib/dispatcher.h"
#include "uilib/paint_manager.h"
#include "uitest/ui_driver.h"
#include "test_folders.h"

namespace fs = std::filesystem;

void SettingTree::SetUp() {
    MainWindowTree::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so without this check
    // the code below would run on a half-built fixture.
    if (HasFatalFailure()) return;
    void* found = nullptr;
    ASSERT_TRUE(manager->main().query_interface_ex(&found, qel::kx::module_ids::data, L"isqlite3_db"));
    ASSERT_TRUE(static_cast<isqlite3_db*>(found)->create_user_db(std::to_wstring(kMe).c_str(), 0));
    on_item_ = [this](UiLib::EventArgs& args) { items.push_back(static_cast<int32_t>(args.wParam)); };
    on_update_ = [this](UiLib::EventArgs&) { ++update_requests; };
    // The center is given the addresses of the two members, so TearDown has to pass the same ones
    // while this object is still alive.
    ferlo::get_main_event_center().RegisterEvent(qel::kx::events::EVT_CONFIG_CHANGED, &on_item_);
    ferlo::get_main_event_center().RegisterEvent(qel::kx::events::EVT_SHOW_UPDATE, &on_update_);
    // The main window's first registration of the hot keys is answered with EVT_HOTKEY_CHANGED;
    // those answers are delivered before a case begins: the registration dispatched them all at
    // once, so a marker dispatched behind the first comes after the last.
    ASSERT_TRUE(
        uitest::pump_until([&] { return logged("__dispatch_sys_event: event_type = 3, ev = 21136"); }));
    settle_posts();
}

void SettingTree::TearDown() {
    ferlo::get_main_event_center().RemoveEvent(qel::kx::events::EVT_CONFIG_CHANGED, &on_item_);
    ferlo::get_main_event_center().RemoveEvent(qel::kx::events::EVT_SHOW_UPDATE, &on_update_);
    // keys_ is null unless the case called keys(); the reference kept there is given back before
    // the base class tears the host down.
    if (keys_) keys_->release();
    MainWindowTree::TearDown();
    // A case that ended the client (the account page's exit) asked the application to quit.
    uitest::take_back_quit();
}

void SettingTree::settle_posts() {
    constexpr int32_t marker = 99999;  // no settings item
    manager->main().dispatch_sys_event(qel::kx::events::type_data, qel::kx::events::EVT_CONFIG_CHANGED,
                                       marker, 0, nullptr);
    ASSERT_TRUE(
        uitest::pump_until([&] { return std::find(items.begin(), items.end(), marker) != items.end(); }));
    // on_item_ stores the marker like a real item, so it is taken out again; items recorded
    // earlier stay, so {7, 99999} becomes {7}.
    std::erase(items, marker);
}

std::vector<std::string> SettingTree::plugin_names() const {
    return {"browser", "popkit", "callpad", "setting"};
}

void SettingTree::add_plugin(const std::string& name) {
    if (name == "setting") {
        fs::copy_file(fs::path(test_folders::dist()) / "bin/setting.dll", tree.bin() / "setting.dll");
    } else if (name == "callpad") {
        tree.add_module("callpad", "callpad.dll");
    } else {
        MainWindowTree::add_plugin(name);
    }
}

qel::setting::setting_interface& SettingTree::settings() {
    void* found = nullptr;
    EXPECT_TRUE(
        manager->main().query_interface_ex(&found, qel::kx::module_ids::setting, L"setting_interface"));
    return *static_cast<qel::setting::setting_interface*>(found);
}

qel::data::ihotkey& SettingTree::keys() {
    if (!keys_) {
        void* found = nullptr;
        manager->main().query_interface_ex(&found, qel::kx::module_ids::recstore,
                                           qel::kx::recstore_names::ihotkey);
        keys_ = static_cast<qel::data::ihotkey*>(found);
    }
    return *keys_;
}

uint32_t SettingTree::run_settings(int32_t page, const std::function<void(UiLib::WindowImplBase&)>& act) {
    // `act` holds the case's own references: once the window's loop is over it must not run.
    const auto pending = std::make_shared<bool>(true);
    // show_setting blocks until the window closes, so the step is queued beforehand and runs once
    // the modal loop dispatches it.
    UiLib::Dispatcher::Post([act, pending] {
        if (!*pending) return;
        *pending = false;
        UiLib::WindowImplBase* shown = settings_window();
        if (!shown) {
            ADD_FAILURE() << "no settings window in the modal loop";
            return;
        }
        shown->GetPaintManager().UpdateLayout();
        act(*shown);
        // A window still open here would keep show_setting from returning, so the failure is
        // recorded and the window is closed by Escape.
        if (settings_window()) {
            ADD_FAILURE() << "the step left the window open";
            close_by_escape(*settings_window());
        }
    });
    const uint32_t result = settings().show_setting(handle, page);
    if (*pending) ADD_FAILURE() << "the window's loop ended before its step ran";
    *pending = false;
    return result;
}

UiLib::WindowImplBase* SettingTree::settings_window() {
    const UiLib::HWND found = UiLib::FindWindow(L"dlg_setting");
    return found ? dynamic_cast<UiLib::WindowImplBase*>(UiLib::CWindowWnd::FromHandle(found)) : nullptr;
}

UiLib::CControlUI* SettingTree::part(UiLib::WindowImplBase& window, const wchar_t* name) {
    return window.GetPaintManager().FindControl(name);
}

void SettingTree::close_by_button(UiLib::WindowImplBase& window) {
    // The handle is copied before the click, so the wait can test it without touching the window
    // object after it closed.
    const UiLib::HWND shown = window.GetHWND();
    EXPECT_TRUE(uitest::click(window, window.GetPaintManager(), L"btnSysClose"));
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(shown); }));
}

void SettingTree::close_by_escape(UiLib::WindowImplBase& window) {
    const UiLib::HWND shown = window.GetHWND();
    uitest::press_key(window, Qt::Key_Escape);
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(shown); }));
}
