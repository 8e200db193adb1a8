#pragma once

#include <memory>
#include <string>

#include "uilib/window_impl_base.h"

namespace UiLib {
class CControlUI;
class CTabLayoutUI;
}  // namespace UiLib

namespace qel::talkpane {

// The result window of a link share: page 0 while the sends run, page 1 with the outcome. The
// user closes it; it deletes itself then. Whoever shows a result later asks `alive` first.
class share_link_messagebox : public UiLib::WindowImplBase {
public:
    // Caption, system menu, pop-up, visible, clipped children and siblings.
    static constexpr UiLib::DWORD window_style = 0x96C80000;

    share_link_messagebox();

    // Creates the window with the language's caption, centred on the screen; null when it could
    // not be made.
    static share_link_messagebox* open();

    UiLib::LPCTSTR GetWindowClassName() const override { return L"share_link_messagebox"; }
    void InitWindow() override;
    void OnClick(UiLib::TNotifyUI& msg) override;
    void OnFinalMessage(UiLib::HWND hWnd) override;

    // Expires when the object is deleted.
    std::weak_ptr<void> alive() const { return life_; }
    // Page 1 with `text` (also the tooltip) beside the success or the failure picture.
    void show_outcome(const std::wstring& text, bool success);

protected:
    UiLib::CDuiString GetSkinFile() override { return L"talkpane\\share_link_messagebox.xml"; }

private:
    std::shared_ptr<int> life_ = std::make_shared<int>(0);
    UiLib::CTabLayoutUI* tab_result_ = nullptr;
    UiLib::CControlUI* lbl_result_ = nullptr;
    UiLib::CControlUI* btn_result_ = nullptr;
};

}  // namespace qel::talkpane
