#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "ferlo_host/dll_manager.h"
#include "install_tree.h"

namespace ferlo {
class dlg_login;
}

// Clicks the login window's QR-code page's own back button (the error panel has one of the same
// name); false when the page or the button is missing or the click went nowhere.
bool press_qr_page_back(ferlo::dlg_login& window);

// A host install tree with the real data store and global data (data.dll, recstore.dll,
// statebank.dll, httpwrap.dll of the build) and the recording log component, the skins, images
// and language files of the build's install tree, and the process's loader over it. The components load when a test (or the
// login window) calls init_components.
class LoginTree : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads and registers the components and binds the global data, as the login window does
    // before it shows (the bridge comes once it is up).
    void load_components();
    // Pumps the UI loop until the bridge, which a login window loads once it is up, is registered.
    ::testing::AssertionResult wait_for_bridge();
    // Log lines of the modules and the host so far (the "log: " prefix removed).
    std::vector<std::string> log_lines() const;
    bool logged(const std::string& text) const;
    // True when no log line holds `text`.
    ::testing::AssertionResult never_logged(const std::string& text) const;

    install_tree tree;
    ferlo::dll_manager* manager = nullptr;
};
