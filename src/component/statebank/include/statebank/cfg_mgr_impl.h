#pragma once

#include <string>

#include "interface/ipemo_op.h"
#include "statebank/manager.h"

namespace statebank {

// The window and personal settings with the user's folders. Callers hold the manager's lock
// around field access and around these calls; the operations take none themselves.
class cfg_mgr_impl : public manager<qel::glb::icfg_mgr> {
public:
    // `program_folder` ends with "/"; `unread_msg_remind` is the UI configuration's default.
    cfg_mgr_impl(std::wstring program_folder, int32_t unread_msg_remind);

    bool load_window_settings() override;
    bool load_user_settings(const wchar_t* account) override;
    bool save_user_settings(uint32_t selector) override;
    bool save_all() override;

    // The user folder load_user_settings built: data root + "user/<account>/"; empty before.
    const std::wstring& user_folder() const { return user_folder_; }

private:
    bool save_window_group(isqlite3_db* system);
    bool save_user_group();

    std::wstring program_folder_;
    std::wstring user_folder_;
    int32_t unread_msg_remind_default_;
};

}  // namespace statebank
