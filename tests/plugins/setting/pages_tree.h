#pragma once

#include <string>

#include "interface/ipemo_op.h"
#include "setting_tree.h"

// The settings tree with a signed-in account: its folder, its settings read from the user
// database and the user's own record.
class PagesTree : public SettingTree {
protected:
    static constexpr const wchar_t* kAccount = L"alice";

    void SetUp() override;

    int32_t setting(int32_t qel::glb::icfg_mgr::*field);
    void set_setting(int32_t qel::glb::icfg_mgr::*field, int32_t value);
    std::wstring setting_text(qel::kx::istr* qel::glb::icfg_mgr::*field);
    // True once the user database holds `expected` for the field (read back by a reload).
    bool stored(int32_t qel::glb::icfg_mgr::*field, int32_t expected);
    // Sets the signed-in user's record.
    void set_own_user(const wchar_t* name, const wchar_t* signature, const wchar_t* email,
                      const wchar_t* mobile);
    // A user in the global data's cache.
    void cache_user(uint32_t id, const wchar_t* name);
    // A saved login of the signed-in user, the newest.
    void save_login(int32_t auto_login, int32_t login_status, int32_t save_password);
    // The newest saved login's auto_login and login_status; {-1, -1} without one.
    std::pair<int32_t, int32_t> newest_login();
};
