#pragma once

#include <optional>
#include <proto/LoginRequest.pb.h>
#include <string>

#include "ferlo_host/dlg_ferlo_main.h"
#include "interface/ipemo_op.h"
#include "sign_in_tree.h"

// The sign-in tree with a plug-in that makes a tab and the recording stand-ins of the call
// plug-in and the common dialogs; the test signs in through the login window.
class MainSession : public SignInTree {
protected:
    void SetUp() override;

    // Signs in through the login window; the main window it opens, once the user is online.
    ferlo::dlg_ferlo_main* sign_in();

    qel::glb::iuser_status_mgr& status();
    int32_t presence();
    // Logins the long connection received so far, and the last one.
    size_t logins() const;
    std::optional<proto::LoginRequest> last_login() const;
    size_t count_logged(const std::string& line) const;
    // The presence the last ChangeStatus request asked the service for; -1 when none came.
    int last_status_asked() const;
    // Pumps the UI loop until the host's event bus has handed the main window everything
    // dispatched to it before the call: the bus keeps their order, so a presence update of a user
    // nobody knows, dispatched behind them, has arrived. False when it did not come.
    bool bus_delivered();
};
