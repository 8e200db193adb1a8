#pragma once

#include "ferlo_host/dlg_register_base.h"

namespace ferlo {

// The password-reset page: a new password for an existing account.
class dlg_forgot_pwd : public dlg_register_base {
public:
    explicit dlg_forgot_pwd(dlg_login* owner) : dlg_register_base(owner, password_reset) {}

    void on_return_key() override;

protected:
    void init() override;
};

}  // namespace ferlo
