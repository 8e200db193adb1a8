#include "main_sign_in_tree.h"

#include <filesystem>

#include "ferlo_host/dlg_login.h"
#include "ferlo_host/main_object.h"
#include "framework/text.h"
#include "uilib/paint_manager.h"
#include "uilib/rich_edit.h"
#include "uitest/ui_driver.h"
#include "test_folders.h"

void MainSignInTree::use_panels(const std::vector<std::string>& panels,
                                const std::vector<std::string>& stand_ins,
                                const std::vector<std::string>& built) {
    std::vector<std::string> plugins;
    for (const std::string& panel : panels) {
        tree.add_module("panel_" + panel, panel + ".dll");
        plugins.push_back("bin/" + panel + ".dll");
    }
    for (const std::string& stand_in : stand_ins) {
        tree.add_module(stand_in, stand_in + ".dll");
        plugins.push_back("bin/" + stand_in + ".dll");
    }
    for (const std::string& plugin : built) {
        std::filesystem::copy_file(std::filesystem::path(test_folders::dist()) / "bin" / (plugin + ".dll"),
                                   tree.bin() / (plugin + ".dll"));
        plugins.push_back("bin/" + plugin + ".dll");
    }
    tree.write_modules_xml(
        {"bin/data.dll", "bin/recstore.dll", "bin/statebank.dll", "bin/httpwrap.dll", "bin/svcbridge.dll"},
        plugins);
}

ferlo::host_main_window* MainSignInTree::sign_in() {
    auto* login = new ferlo::dlg_login;
    const UiLib::HWND login_handle = login->Create(nullptr, L"login", UiLib::WS_VISIBLE, 0);
    if (!login_handle) return nullptr;
    UiLib::CPaintManagerUI& pm = login->GetPaintManager();
    dynamic_cast<UiLib::CRichEditUI*>(pm.FindControl(L"edit_account"))->SetText(L"u1");
    dynamic_cast<UiLib::CRichEditUI*>(pm.FindControl(L"edit_password"))
        ->SetText(qel::kx::utility::utf8_to_wide(kPassword).c_str());
    if (!uitest::click(*login, pm, L"btn_login")) return nullptr;
    if (!uitest::pump_until([&] { return !UiLib::IsWindow(login_handle); }, 20000)) return nullptr;
    return manager->main().main_window();
}

void MainSignInTree::close_main(ferlo::host_main_window* main_window) {
    auto* main = static_cast<UiLib::CWindowWnd*>(main_window->window_object());
    const UiLib::HWND main_handle = main->GetHWND();
    main->Close();
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(main_handle); }));
}
