/*
 * Builds an install tree from the build's own modules, skins and language files and runs the
 * process's module loader over it for the login tests. SetUp stops after the log module;
 * load_components or a login window brings in the rest, and TearDown takes it down in a fixed
 * order that ends with the loader instance. The log helpers read what the log module recorded in
 * the tree.
 */
#include "login_tree.h"

#include <filesystem>

#include "ferlo_host/dlg_login.h"
#include "ferlo_host/ferlo_main.h"
#include "ferlo_host/main_object.h"
#include "interface/module_ids.h"
#include "test_folders.h"
#include "uilib/container.h"
#include "uilib/language.h"
#include "uilib/paint_manager.h"
#include "uitest/ui_driver.h"

namespace fs = std::filesystem;

void LoginTree::SetUp() {
    tree.add_module("log", "log.dll");
    for (const char* module : {"data.dll", "recstore.dll", "statebank.dll", "httpwrap.dll"})
        fs::copy_file(fs::path(test_folders::dist()) / "bin" / module, tree.bin() / module);
    tree.write_modules_xml({"bin/data.dll", "bin/recstore.dll", "bin/statebank.dll", "bin/httpwrap.dll"}, {});
    fs::copy_file(fs::path(test_folders::dist()) / "data/service_keys.ini", tree.data() / "service_keys.ini");
    // The install tree's skins, images and language files, as the build lays them out.
    for (const char* folder : {"data/skins", "data/sys_face", "data/icon", "language"})
        fs::copy(fs::path(test_folders::dist()) / folder, tree.root() / folder, fs::copy_options::recursive);
    // Both paths are set through static calls and not on an object, so each set-up has to point
    // them at its own tree.
    UiLib::CPaintManagerUI::SetResourcePath(widen((tree.data() / "skins/").string()).c_str());
    UiLib::CLanguageUI::SetLanguagePath(widen((tree.root() / "language/").string()).c_str(), L"2052");
    manager = ferlo::dll_manager::create_instance(tree.program_folder());
    ASSERT_TRUE(manager->load_log_module());
}

void LoginTree::TearDown() {
    // A set-up that failed before the loader was made (a file of the build missing) leaves
    // nothing to take down.
    if (!manager) return;
    // The event bus stops before anything is destroyed. The statebank wrapper goes after the
    // plug-ins and before the components, since load_components made it on top of the loaded
    // components.
    manager->main().event_bus().stop();
    manager->destroy_plugin_objs();
    manager->main().destroy_statebank_wrapper();
    manager->destroy_component_objs();
    manager->destroy_log_objs();
    ferlo::dll_manager::destroy_instance();
}

void LoginTree::load_components() {
    ASSERT_TRUE(ferlo::init_components());
    manager->main().create_statebank_wrapper();
    ASSERT_NE(manager->main().get_statebank_wrapper(), nullptr);
}

::testing::AssertionResult LoginTree::wait_for_bridge() {
    if (uitest::pump_until([&] { return manager->find_component(qel::kx::module_ids::svcbridge) != nullptr; },
                           20000))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the bridge was not registered";
}

std::vector<std::string> LoginTree::log_lines() const {
    std::vector<std::string> lines;
    for (const std::string& line : tree.record_starting("log: ")) lines.push_back(line.substr(5));
    return lines;
}

bool LoginTree::logged(const std::string& text) const {
    return index_of(log_lines(), text) >= 0;
}

::testing::AssertionResult LoginTree::never_logged(const std::string& text) const {
    for (const std::string& line : log_lines()) {
        // The search looks inside the line, so a secret embedded in a longer message counts as
        // logged too.
        if (line.find(text) != std::string::npos) return ::testing::AssertionFailure() << "logged: " << line;
    }
    return ::testing::AssertionSuccess();
}

bool press_qr_page_back(ferlo::dlg_login& window) {
    auto* qr_page =
        dynamic_cast<UiLib::CContainerUI*>(window.GetPaintManager().FindControl(L"layout_panel_QRcode"));
    UiLib::CControlUI* back = qr_page ? qr_page->FindControl(L"btn_back") : nullptr;
    if (!back) return false;
    // The layout is brought up to date before the position is read, because the page may have been
    // shown just now. The click goes to the middle of the button: left 10 and right 50 give x 30.
    window.GetPaintManager().UpdateLayout();
    const UiLib::RECT& at = back->GetPos();
    return uitest::click_at(window, UiLib::POINT{(at.left + at.right) / 2, (at.top + at.bottom) / 2});
}
