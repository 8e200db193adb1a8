#pragma once

#include <string>
#include <uilib/dialog_builder.h>
#include <uilib/notify.h>
#include <uilib/paint_manager.h>
#include <uilib/virtual_window.h>
#include <uilib/window_impl_base.h>

namespace qel::setting {

// The frame every page of the settings window shares: a virtual window built into its container
// from its skin, whose InitWindow finds and fills its controls once the skin is in place.
// Controls are looked up inside the page's own tree.
class setting_page : public UiLib::IVirtualWindow,
                     public UiLib::IMessageFilterUI,
                     public UiLib::IDialogBuilderCallback {
public:
    explicit setting_page(const wchar_t* skin) : skin_(skin) {}

    UiLib::CDuiString GetSkinFile() override { return skin_.c_str(); }
    void DoInitVirtualWnd() override { InitWindow(); }
    virtual void InitWindow() {}
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR) override { return nullptr; }
    UiLib::LRESULT MessageHandler(UiLib::UINT, UiLib::WPARAM, UiLib::LPARAM, bool&) override { return 0; }

protected:
    // The control of that name inside the page, or null.
    UiLib::CControlUI* find(const wchar_t* name) const;
    template <class Control>
    Control* find_as(const wchar_t* name) const {
        return dynamic_cast<Control*>(find(name));
    }
    // The settings window's handle (null while the page is detached).
    UiLib::HWND window_handle() const;

private:
    std::wstring skin_;
};

// The name of the control that sent a notification.
std::wstring sender_name(const UiLib::TNotifyUI& msg);

}  // namespace qel::setting
