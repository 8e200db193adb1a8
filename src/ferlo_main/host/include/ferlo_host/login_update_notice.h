#pragma once

namespace UiLib {
class CWindowWnd;
}

namespace ferlo {

// The login window's answer to the first version notice after a login: a mandatory version asks
// for the update (and opens a run starting at once when agreed) and the client leaves either
// way; a newer version starts an update prepared earlier, unless another client runs.
void on_login_update_notice(UiLib::CWindowWnd& login_window);

}  // namespace ferlo
