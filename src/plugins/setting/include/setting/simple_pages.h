#pragma once

#include "setting/setting_page.h"

namespace qel::setting {

// Page 0: the signed-in user's account.
class panel_setting_account : public setting_page {
public:
    panel_setting_account() : setting_page(L"setting\\panel_setting_account.xml") {}
};

// Page 1: the everyday options.
class panel_setting_basic : public setting_page {
public:
    panel_setting_basic() : setting_page(L"setting\\panel_setting_basic.xml") {}
};

// Page 2: the remembered password, the password change and the account bindings.
class panel_setting_security : public setting_page {
public:
    panel_setting_security() : setting_page(L"setting\\panel_setting_security.xml") {}
};

}  // namespace qel::setting
