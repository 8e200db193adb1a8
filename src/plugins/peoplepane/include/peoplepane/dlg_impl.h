#pragma once

#include <memory>
#include <uilib/virtual_window.h>

#include "framework_ui/event_handlers.h"

namespace UiLib {
class CTabLayoutUI;
}

namespace qel::peoplepane {

class dlg_buddy;
class dlg_tribe;

// The address-book page: its skin alone.
class dlg_contact : public UiLib::IVirtualWindow {
public:
    UiLib::CDuiString GetSkinFile() override { return UiLib::CDuiString(L"peoplepane/linkman_frame_contact.xml"); }
};

// The contacts tab's page: a tab layout with the friends, tribes and address-book pages. It also
// answers the tribe creation the plug-in's interface started: the new tribe's chat, or the
// service's reason.
class dlg_impl : public UiLib::IVirtualWindow, public UiLib::VirtualWindowBase {
public:
    dlg_impl(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window);
    ~dlg_impl() override;

    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override;
    const MessageMap* GetMessageMap() const override;

    // The tab shown (0 friends, 1 tribes), -1 without the tab layout.
    int current_tab() const;
    dlg_buddy* buddy_page() const { return buddy_.get(); }
    dlg_tribe* tribe_page() const { return tribe_.get(); }

private:
    void on_select_changed(UiLib::TNotifyUI& msg);
    void on_tribe_created(UiLib::EventArgs& args);
    void on_tribe_failed(UiLib::EventArgs& args);

    UiLib::CTabLayoutUI* tabs_ = nullptr;
    UiLib::CControlUI* address_book_ = nullptr;
    std::unique_ptr<dlg_buddy> buddy_;
    std::unique_ptr<dlg_tribe> tribe_;
    std::unique_ptr<dlg_contact> contact_;
    kx::event_handlers handlers_;
};

}  // namespace qel::peoplepane
