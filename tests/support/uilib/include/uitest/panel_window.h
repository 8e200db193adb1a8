#pragma once

// A 300 x 600 window (WenQuanYi Micro Hei 14 px) holding the one container a plug-in's panel
// attaches to, as the main window holds it: for tests of a panel without the host. Made with new,
// it deletes itself once its window is destroyed (Close), as the host's windows do.
#include <string>
#include <uilib/uilib.h>

namespace uitest {

class panel_window : public UiLib::WindowImplBase, public UiLib::VirtualWindowBase {
public:
    panel_window(std::wstring class_name, std::wstring container)
        : VirtualWindowBase(&m_PaintManager, this), class_name_(std::move(class_name)),
          container_(std::move(container)) {}
    UiLib::LPCTSTR GetWindowClassName() const override { return class_name_.c_str(); }
    UiLib::CDuiString GetSkinFile() override {
        const std::wstring skin = L"<Window size=\"300,600\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"14\" "
                                  L"default=\"true\"/><HorizontalLayout name=\"" +
                                  container_ + L"\"/></Window>";
        return skin.c_str();
    }
    void OnFinalMessage(UiLib::HWND) override { delete this; }

private:
    std::wstring class_name_;
    std::wstring container_;
};

}  // namespace uitest
