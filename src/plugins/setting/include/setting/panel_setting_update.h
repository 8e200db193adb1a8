#pragma once

#include <string>

#include "setting/event_listeners.h"
#include "setting/setting_page.h"

namespace qel::setting {

// Page 5: the installed version, the newest known one with its description, and the button that
// asks the host for the update. Follows the host's version check (22238, 24299).
class panel_setting_update : public setting_page {
public:
    panel_setting_update();
    const MessageMap* GetMessageMap() const override;
    void InitWindow() override;

    void refresh_version();
    // 立即升级 back (its text, enabled) unless an update runs: a click disables it while the host
    // runs the update, and a run that was cancelled or failed leaves the client here.
    void offer_update_again();

private:
    void on_click(UiLib::TNotifyUI& msg);
    void on_select_changed(UiLib::TNotifyUI&) {}
    void on_version_event(int32_t event_id, intptr_t flag);
    void select_version_tab(bool newer);

    event_listeners listeners_;
};

// "ver" of [VersionInfo] in Version.ini of the program folder (host path 0); empty without one.
std::wstring installed_version();

}  // namespace qel::setting
