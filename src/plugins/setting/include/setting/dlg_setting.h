#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <uilib/button.h>
#include <uilib/virtual_window.h>
#include <uilib/window_impl_base.h>

#include "setting/setting_page.h"

namespace qel::setting {

// The modal settings window with its six pages (0 account, 1 basic, 2 security, 3 permission,
// 4 hot keys, 5 update). At most one object per process (`current`); its native window is made
// again by a show after it was closed, which builds the pages anew. Whatever closes the window,
// the changed settings, hot keys and notification list are written then. "btnSysClose" drops the
// object from the singleton; it deletes itself when its window is gone. UI thread.
class dlg_setting : public UiLib::WindowImplBase, public UiLib::VirtualWindowBase {
public:
    static constexpr int32_t page_count = 6;

    // The window object (null before the first show or after "btnSysClose").
    static dlg_setting* current();
    // Makes the window object when there is none, its native window when that is gone, and runs
    // it modally over `parent` on `page`; the modal result.
    static uint32_t show(UiLib::HWND parent, int32_t page);
    // The mark of the update page's option, while the native window lives.
    static void refresh_new_version_tip();
    // Destroys the window object (the module goes).
    static void destroy_instance();

    ~dlg_setting() override;

    using UiLib::WindowImplBase::GetPaintManager;
    UiLib::LPCTSTR GetWindowClassName() const override { return L"dlg_setting"; }
    const MessageMap* GetMessageMap() const override;
    void InitWindow() override;
    void OnClick(UiLib::TNotifyUI& msg) override;

    // Selects the option of a page 0-5; any other index does nothing.
    void select_page(int32_t index);
    int32_t current_page() const { return page_; }
    setting_page* page(int32_t index) const;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"setting\\dlg_setting.xml"; }
    UiLib::LRESULT HandleCustomMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                       bool& bHandled) override;
    UiLib::LRESULT OnDestroy(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                             bool& bHandled) override;
    void OnFinalMessage(UiLib::HWND hWnd) override;

private:
    dlg_setting();
    void on_window_init(UiLib::TNotifyUI& msg);
    void apply_new_version_tip();
    // The settings, hot keys and notification list as the pages left them.
    static void save_changes();

    std::array<UiLib::COptionUI*, page_count> options_{};
    UiLib::CControlUI* voice_button_ = nullptr;
    std::array<std::shared_ptr<setting_page>, page_count> pages_;
    int32_t page_ = 1;
};

}  // namespace qel::setting
