#pragma once

#include <memory>
#include <string>

#include "homeview/tabbed_page.h"

namespace qel::homeview {

class dlg_tribe_abstract;
class web_ctrl;

// Page type 3 (skin "homeview/tribe_panel.xml"): one tribe's summary and, on the options
// "linkman_opt2" to "linkman_opt4", its chat log, file log and shared-space page. Those three
// exist only while their option is chosen and the page is shown.
class dlg_tribe_panel : public tabbed_page {
public:
    dlg_tribe_panel(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window);
    ~dlg_tribe_panel() override;

    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override;

    // Shows the tribe of that decimal id on the summary.
    void show_tribe(const std::wstring& id);

    dlg_tribe_abstract* summary() const { return abstract_.get(); }
    dlg_chat_log* chat_log() const { return histories_.chat(); }
    dlg_file_log* file_log() const { return histories_.files(); }
    web_ctrl* share_space() const { return share_space_.get(); }

private:
    void OnSelectChanged(UiLib::TNotifyUI& msg);
    void OnVisible(UiLib::TNotifyUI& msg);
    void close_share_space();
    void open_share_space();

    std::unique_ptr<dlg_tribe_abstract> abstract_;
    std::unique_ptr<web_ctrl> share_space_;
    std::wstring tribe_id_;
};

}  // namespace qel::homeview
