#pragma once

#include "ferlo_host/dlg_register_base.h"

namespace ferlo {

// The registration page: a new account with a user name and a password.
class dlg_register : public dlg_register_base {
public:
    explicit dlg_register(dlg_login* owner) : dlg_register_base(owner, registration) {}

    void on_return_key() override;

protected:
    void init() override;
};

}  // namespace ferlo
