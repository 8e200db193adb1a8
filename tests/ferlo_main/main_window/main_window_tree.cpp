#include "main_window_tree.h"

#include "ferlo_host/main_object.h"
#include "interface/ipemo_op.h"
#include "interface/module_ids.h"
#include "uilib/paint_manager.h"
#include "uitest/ui_driver.h"

void MainWindowTree::SetUp() {
    LoginTree::SetUp();
    std::vector<std::string> plugins;
    for (const std::string& name : plugin_names()) {
        add_plugin(name);
        plugins.push_back("bin/" + name + ".dll");
    }
    tree.write_modules_xml({"bin/data.dll", "bin/recstore.dll", "bin/statebank.dll", "bin/httpwrap.dll"},
                           plugins);
    load_components();
    data().user_mgr.set_user_number(static_cast<int32_t>(kMe));
    window = new ferlo::dlg_ferlo_main;
    handle = window->Create(nullptr, L"main", UiLib::WS_VISIBLE, 0);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(uitest::pump_until([&] { return logged("dlg_ferlo_main: system-event thread started"); }));
}

std::vector<std::string> MainWindowTree::plugin_names() const {
    return {"discovery", "peoplepane", "browser",        "homeview", "popkit",
            "message",   "talkpane",   "qel_sound_card", "setting"};
}

void MainWindowTree::add_plugin(const std::string& name) {
    tree.add_module("panel_" + name, name + ".dll");
}

void MainWindowTree::TearDown() {
    if (UiLib::IsWindow(handle)) {
        window->Close();
        EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(handle); }));
    }
    // As the program's shutdown does, every window goes before the modules are unloaded: a
    // pop-up the main window opened (a notice's timer may fire while a case pumps) holds records
    // of the global data, and its end would otherwise run into an unloaded module later.
    for (const wchar_t* popup : {L"dlg_busi_notice", L"dlg_dock"}) {
        for (UiLib::HWND each : UiLib::FindWindows(popup)) {
            UiLib::CWindowWnd::FromHandle(each)->Close(0);
            EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(each); }));
        }
    }
    LoginTree::TearDown();
}

void MainWindowTree::set_web_url(const wchar_t* key, const wchar_t* value) {
    void* found = nullptr;
    ASSERT_TRUE(
        manager->main().query_interface_ex(&found, qel::kx::module_ids::statebank, L"iweb_srv_ini_op"));
    auto* web = static_cast<qel::glb::iweb_srv_ini_op*>(found);
    web->set_string(L"DEFAULT", key, value);
    web->release();
}
