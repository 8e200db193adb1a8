#pragma once

#include <string>
#include <vector>

#include "ferlo_host/host_window.h"
#include "sign_in_tree.h"
#include "temp_folder.h"

// The sign-in tree with panel plug-ins that record their calls: a sign-in through the login
// window and the real bridge against the loopback service, up to the main window. One sign-in
// per process.
class MainSignInTree : public SignInTree {
protected:
    // Adds the recording panel plug-ins (e.g. "popkit"), other recording stand-ins (e.g.
    // "callpad") and the build's own plug-ins (e.g. "talkpane", from the install tree) to the
    // tree's modules.
    void use_panels(const std::vector<std::string>& panels, const std::vector<std::string>& stand_ins = {},
                    const std::vector<std::string>& built = {});
    // Signs in as "u1"; the main window, or null when none came.
    ferlo::host_main_window* sign_in();
    // Closes the main window and waits until it is gone.
    void close_main(ferlo::host_main_window* main_window);

    TempFolder runtime{"XDG_RUNTIME_DIR"};
};
