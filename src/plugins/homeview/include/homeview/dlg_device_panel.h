#pragma once

#include <memory>
#include <string>

#include "homeview/tabbed_page.h"

namespace qel::homeview {

class web_ctrl;

// Page type 4 (skin "homeview/device_panel.xml"): one of the user's own devices, its web summary
// in "device_web" and the two histories of the device chat.
class dlg_device_panel : public tabbed_page {
public:
    dlg_device_panel(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window);
    ~dlg_device_panel() override;

    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override;

    void show_device(const std::wstring& id);
    web_ctrl* summary() const { return web_.get(); }

private:
    void OnSelectChanged(UiLib::TNotifyUI& msg);
    void OnVisible(UiLib::TNotifyUI& msg);

    std::unique_ptr<web_ctrl> web_;
    std::wstring device_id_;
};

}  // namespace qel::homeview
