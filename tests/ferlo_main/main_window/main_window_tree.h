#pragma once

#include <string>
#include <vector>

#include "ferlo_host/dlg_ferlo_main.h"
#include "ferlo_host/main_object.h"
#include "interface/statebank_wrapper.h"
#include "login_tree.h"

// The login tree with the panel plug-ins (discovery, peoplepane, browser, homeview, popkit, settings, ...) that
// record their calls, the components loaded and the global data bound, a signed-in user number,
// and the main window open over it.
class MainWindowTree : public LoginTree {
protected:
    static constexpr uint32_t kMe = 10087;

    void SetUp() override;
    void TearDown() override;
    // Puts the plug-in `name` (bin/<name>.dll) into the tree: by default the recording panel module.
    virtual void add_plugin(const std::string& name);
    // The plug-ins modules.xml lists, in loading order.
    virtual std::vector<std::string> plugin_names() const;

    qel::kx::statebank_wrapper& data() { return *manager->main().get_statebank_wrapper(); }
    UiLib::CPaintManagerUI& pm() { return *window->paint_manager(); }
    UiLib::CControlUI* find(const wchar_t* name) { return pm().FindControl(name); }
    // Sets a web-configuration value of the global data.
    void set_web_url(const wchar_t* key, const wchar_t* value);
    // How many lines of the record start with `prefix`.
    size_t recorded(const std::string& prefix) const { return tree.record_starting(prefix).size(); }

    ferlo::dlg_ferlo_main* window = nullptr;
    UiLib::HWND handle = nullptr;
};
