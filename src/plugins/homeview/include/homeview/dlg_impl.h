#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <uilib/notify_pump.h>
#include <uilib/virtual_window.h>

namespace UiLib {
class CTabLayoutUI;
}

namespace qel::homeview {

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

// The page container of the main window's right-hand area: one tab per page type, the type shown
// and the id it shows. The pages themselves are still empty; the container keeps the rules of
// which request switches, loads or is remembered.
class dlg_impl : public UiLib::IVirtualWindow, public UiLib::VirtualWindowBase {
public:
    dlg_impl(UiLib::CPaintManagerUI* manager, UiLib::WindowImplBase* window);
    ~dlg_impl() override;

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

private:
    void select_tab(int32_t type);
    // Hands the id to the page of that type (users, tribes, devices, notice types).
    void load_page(int32_t type, const std::wstring& id);
    void remember(const std::wstring& id, int32_t type);

    UiLib::CTabLayoutUI* tabs_ = nullptr;
    std::unique_ptr<web_ctrl> web_;
    int32_t current_type_ = page_initial;
    std::wstring current_id_;
};

}  // namespace qel::homeview
