#pragma once

#include "setting/setting_page.h"

namespace qel::setting {

// Page 0: the signed-in user's face, name, signature and account number, and the exit button.
class panel_setting_account : public setting_page {
public:
    panel_setting_account();
    const MessageMap* GetMessageMap() const override;
    void InitWindow() override;

private:
    void on_click(UiLib::TNotifyUI& msg);
};

}  // namespace qel::setting
