#pragma once

#include <functional>
#include <string>
#include <vector>

#include "interface/data_interface.h"
#include "interface/host_plugin_interfaces.h"
#include "main_window_tree.h"
#include "uilib/window_impl_base.h"

// The host's main window in-process over the real data store and global data, with the build's
// setting.dll, the recording panel plug-ins (browser, common dialogs ...) and the recording call
// plug-in; the signed-in user's database is open. The settings items the plug-in posts are
// recorded as the main window's centre receives them.
class SettingTree : public MainWindowTree {
public:
    // The open settings window, or null.
    static UiLib::WindowImplBase* settings_window();
    static UiLib::CControlUI* part(UiLib::WindowImplBase& window, const wchar_t* name);
    // Closes the window as its close button does, and waits until it is gone.
    static void close_by_button(UiLib::WindowImplBase& window);
    static void close_by_escape(UiLib::WindowImplBase& window);

protected:
    void SetUp() override;
    void TearDown() override;
    void add_plugin(const std::string& name) override;
    std::vector<std::string> plugin_names() const override;

    // The plug-in's interface (a process-wide object).
    qel::setting::setting_interface& settings();
    qel::data::ihotkey& keys();
    // Runs the settings window modally on `page`; `act` runs inside its loop with the window,
    // which it must close. The modal result.
    uint32_t run_settings(int32_t page, const std::function<void(UiLib::WindowImplBase&)>& act);
    // Sends a marker item down the plug-in's own path (the host's data events, handed over to the
    // main window's centre in the order they came) and waits until it arrives: whatever the
    // plug-in posted before has arrived too. The marker is not kept in `items`.
    void settle_posts();
    // EVT_CONFIG_CHANGED items and EVT_SHOW_UPDATE posts the main window's centre received.
    std::vector<int32_t> items;
    int update_requests = 0;

private:
    qel::data::ihotkey* keys_ = nullptr;
    UiLib::EventHandler on_item_, on_update_;
};
