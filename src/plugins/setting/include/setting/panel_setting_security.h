#pragma once

#include "setting/event_listeners.h"
#include "setting/setting_page.h"

namespace qel::setting {

// Page 2: whether the login password is remembered (and forgetting it), the password change,
// and the bound mobile number and e-mail address with the dialogs that change them.
class panel_setting_security : public setting_page {
public:
    panel_setting_security();
    const MessageMap* GetMessageMap() const override;
    void InitWindow() override;

    void refresh_saved_password();
    void refresh_mobile();
    void refresh_email();

private:
    void on_click(UiLib::TNotifyUI& msg);
    void on_select_changed(UiLib::TNotifyUI&) {}
    void on_kill_focus(UiLib::TNotifyUI&) {}
    void show(std::initializer_list<const wchar_t*> names, bool shown);
    void show_password_saved(bool saved);

    event_listeners listeners_;
};

}  // namespace qel::setting
