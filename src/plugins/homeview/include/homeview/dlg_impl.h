#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <uilib/notify_pump.h>
#include <uilib/virtual_window.h>

namespace UiLib {
class CTabLayoutUI;
}
namespace qel::popkit {
class panel_auth_msg_interface;
}

namespace qel::homeview {

class dlg_busi_notice_panel;
class dlg_create_ent;
class dlg_depart_panel;
class dlg_device_panel;
class dlg_init_panel;
class dlg_single_panel;
class dlg_tribe_panel;
class web_ctrl;

// Page types of the right-hand area; a type is also the index of its page in "tab_homeview".
enum page_type : int32_t {
    page_initial = 0,
    page_user = 1,
    page_department = 2,
    page_tribe = 3,
    page_device = 4,
    page_web = 5,
    page_create_ent = 6,
    page_ent_loading = 7,
    page_ent_load_failed = 8,
    page_auth_msg = 9,
    page_busi_notice = 10,
};

// The page container of the main window's right-hand area (skin "homeview.xml"): one tab per
// page type, the pages of the types, the type shown and the id it shows. Pages are virtual
// windows in the tab's containers; a page whose tab is left hears "visible" from its root. The
// create-enterprise form is made anew at every showing.
class dlg_impl : public UiLib::IVirtualWindow, public UiLib::VirtualWindowBase {
public:
    dlg_impl(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window);
    ~dlg_impl() override;

    const MessageMap* GetMessageMap() const override;
    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override;

    int32_t get_current_page() const { return current_type_; }
    const std::wstring& current_id() const { return current_id_; }
    // The tab shown now (-1 before the skin was built).
    int selected_tab() const;

    void show_page(const wchar_t* id, int32_t type);
    void reset_page_if_showing(const wchar_t* id, int32_t type);
    void show_depart_page(uint32_t ent_id, const wchar_t* depart_id, bool flag);
    void show_depart_page_ex(uint32_t ent_id, bool flag);
    void show_ent_web(uint32_t ent_id, int32_t arg);
    void show_web_page(const wchar_t* url);
    void show_auth_msg(const wchar_t* id);
    void show_create_ent();
    void show_ent_update_tip(uint32_t ent_id);

    web_ctrl* web_page() const { return web_.get(); }
    dlg_busi_notice_panel* busi_notice_page() const { return busi_notice_.get(); }
    dlg_tribe_panel* tribe_page() const { return tribe_.get(); }
    dlg_single_panel* user_page() const { return single_.get(); }
    dlg_depart_panel* depart_page() const { return depart_.get(); }
    dlg_device_panel* device_page() const { return device_.get(); }
    dlg_create_ent* create_ent_page() const { return create_ent_.get(); }

private:
    void OnClick(UiLib::TNotifyUI& msg);
    // Selects the tab; the page of the tab left is told that its root is hidden now.
    void select_tab(int32_t type);
    void remember(const std::wstring& id, int32_t type);
    // Creates and attaches one page; null (logged) when it does not attach.
    template <class Page, class... Args>
    std::unique_ptr<Page> attach(const wchar_t* container, Args&&... args);

    UiLib::CTabLayoutUI* tabs_ = nullptr;
    std::unique_ptr<dlg_single_panel> single_;
    std::unique_ptr<dlg_depart_panel> depart_;
    std::unique_ptr<dlg_tribe_panel> tribe_;
    std::unique_ptr<dlg_init_panel> init_;
    std::unique_ptr<dlg_device_panel> device_;
    std::unique_ptr<web_ctrl> web_;
    std::unique_ptr<dlg_busi_notice_panel> busi_notice_;
    std::unique_ptr<dlg_create_ent> create_ent_;
    popkit::panel_auth_msg_interface* auth_msg_ = nullptr;
    std::wstring current_id_;
    int32_t current_type_ = page_initial;
};

}  // namespace qel::homeview
