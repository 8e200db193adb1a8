#pragma once

#include <memory>
#include <string>

#include "homeview/tabbed_page.h"

namespace qel::homeview {

class dlg_single_abstract;

// Page type 1 (skin "homeview/single_panel.xml"): one user's summary and, on the options
// "linkman_opt2" and "linkman_opt3", the chat and file histories of the one-to-one chat.
class dlg_single_panel : public tabbed_page {
public:
    dlg_single_panel(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window);
    ~dlg_single_panel() override;

    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override;

    void show_user(const std::wstring& id);

    dlg_single_abstract* summary() const { return abstract_.get(); }

private:
    void OnSelectChanged(UiLib::TNotifyUI& msg);
    void OnVisible(UiLib::TNotifyUI& msg);

    std::unique_ptr<dlg_single_abstract> abstract_;
    std::wstring user_id_;
};

}  // namespace qel::homeview
