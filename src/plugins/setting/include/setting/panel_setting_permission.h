#pragma once

#include "setting/setting_page.h"

namespace qel::setting {

// Page 3, whose option the window hides: its one working button opens the personal
// authorisation page in a small browser window.
class panel_setting_permission : public setting_page {
public:
    static constexpr int32_t page_width = 443;
    static constexpr int32_t page_height = 335;

    panel_setting_permission();
    const MessageMap* GetMessageMap() const override;

private:
    void on_click(UiLib::TNotifyUI& msg);
    void on_select_changed(UiLib::TNotifyUI&) {}
    void open_auth_page();
};

}  // namespace qel::setting
