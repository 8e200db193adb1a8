#pragma once

#include <uilib/window_impl_base.h>

namespace UiLib {
class CComboUI;
class COptionUI;
}  // namespace UiLib

namespace qel::popkit {

// The birthday chooser below the person edit page's birthday option: year (111 years ending ten
// before this one), month and day lists; the chosen date becomes the option's text as
// "%d-%02d-%02d". A popup: it closes on a click outside it or on Esc.
class frame_popup_date : public UiLib::PopupWindowBase {
public:
    explicit frame_popup_date(UiLib::COptionUI& owner) : owner_(owner) {}

    // A new popup under `owner`, over the window `parent`.
    static frame_popup_date* open_below(UiLib::COptionUI& owner, UiLib::HWND parent);

    UiLib::LPCTSTR GetWindowClassName() const override { return L"frame_popup_date"; }
    void InitWindow() override;
    void OnFinalMessage(UiLib::HWND hwnd) override;
    const MessageMap* GetMessageMap() const override;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"popkit\\info_card\\frame_popup_date.xml"; }

private:
    void OnItemSelect(UiLib::TNotifyUI& msg);
    void fill_days();

    UiLib::COptionUI& owner_;
    UiLib::CComboUI* years_ = nullptr;
    UiLib::CComboUI* months_ = nullptr;
    UiLib::CComboUI* days_ = nullptr;
};

}  // namespace qel::popkit
